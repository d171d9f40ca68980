#!/usr/bin/python3
"""Names relationships with Gramps' own calculator (gramps.gen.relationship).

Usage: gramps-relationship.py FAMILY.ged PAIRS

Imports the GEDCOM file into a new Gramps database (in a temporary folder) and, for each line
"ID_A ID_B" of PAIRS (Gramps ids, as the import gives them), prints what A is to B as Gramps
says it, with the generations from B and from A to their common ancestor, separated by tabs:
"wife\t-1\t-1", "first cousin once removed (up)\t3\t2"; an empty name when Gramps finds no
relationship.
"""
import sys
import tempfile

from gramps.gen.db.utils import make_database
from gramps.gen.relationship import get_relationship_calculator
from gramps.gen.user import User
from gramps.plugins.importer.importgedcom import importData


def main():
    ged, pairs = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        db = make_database("sqlite")
        db.load(folder)
        importData(db, ged, User())
        calculator = get_relationship_calculator()
        with open(pairs, encoding="utf-8") as lines:
            for line in lines:
                a, b = line.split()
                # Gramps says what its second person is to its first.
                words, up, down = calculator.get_one_relationship(
                    db, db.get_person_from_gramps_id(b), db.get_person_from_gramps_id(a),
                    extra_info=True)
                print("%s\t%d\t%d" % (words, up, down))
        db.close()


if __name__ == "__main__":
    main()
