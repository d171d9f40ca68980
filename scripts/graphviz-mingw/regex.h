/* mingw-w64 has no POSIX regular expressions. Graphviz uses them only to read the size of an SVG
 * file drawn inside a node (the "image" attribute), which the family chart never uses: every
 * pattern fails to compile, and Graphviz then says so and goes on without the size. */
#ifndef QUILLARY_GRAPHVIZ_REGEX_H
#define QUILLARY_GRAPHVIZ_REGEX_H

#include <stddef.h>

#define REG_EXTENDED 1
#define REG_NOSUB 2
#define REG_NOMATCH 1

typedef struct {
  size_t re_nsub;
} regex_t;
typedef long regoff_t;
typedef struct {
  regoff_t rm_so;
  regoff_t rm_eo;
} regmatch_t;

static inline int regcomp(regex_t* re, const char* pattern, int flags) {
  (void)re, (void)pattern, (void)flags;
  return 1;
}
static inline int regexec(const regex_t* re, const char* text, size_t n, regmatch_t* m, int f) {
  (void)re, (void)text, (void)n, (void)m, (void)f;
  return REG_NOMATCH;
}
static inline void regfree(regex_t* re) { (void)re; }

#endif
