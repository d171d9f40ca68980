#include "qt/DialogBuilder.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTreeView>

#include "qt/Pictures.h"

namespace quillary::qt {
namespace {

using resources::ControlKind;
using resources::ControlTemplate;

// A right-click on a tree item neither selects it nor moves the current item, as in the tree
// control of a dialog; the context menu event still comes.
class RightClickKeepsSelection final : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
      default:
        return false;
    }
  }
};

// Qt's Windows style for one control, where it draws what the dialog's control draws.
void UseWindowsStyle(QWidget& widget) {
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
    style->setParent(&widget);
    widget.setStyle(style);
  }
}

QWidget* Make(QDialog& dialog, const ControlTemplate& c) {
  const QString text = QString::fromUtf8(c.text);
  switch (c.kind) {
    case ControlKind::kFrame: {
      auto* frame = new QFrame(&dialog);
      frame->setFrameStyle(QFrame::Box | QFrame::Sunken);  // etched
      return frame;
    }
    case ControlKind::kHorizontalLine: {
      auto* line = new QFrame(&dialog);
      line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
      return line;
    }
    case ControlKind::kIcon: {
      auto* label = new QLabel(&dialog);
      label->setPixmap(IconPixmap(c.icon));
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case ControlKind::kText: {
      auto* label = new QLabel(text, &dialog);
      label->setTextFormat(Qt::PlainText);
      // A text with lines of its own breaks only there (a caption such as "Select\nEgg Gender"
      // keeps its lines whatever the face's widths); a longer one wraps at its width.
      label->setWordWrap(!text.contains('\n') && c.rect.height > 10);
      label->setAlignment((c.styles & resources::kCentred ? Qt::AlignHCenter : Qt::AlignLeft) |
                          Qt::AlignTop);
      if (c.styles & resources::kSunken) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The text starts at the frame, as a sunken static's does (a framed QLabel would
        // otherwise indent it by half an "x" from the top).
        label->setIndent(0);
      }
      return label;
    }
    case ControlKind::kPushButton: {
      auto* button = new QPushButton(text, &dialog);
      button->setAutoDefault(true);
      button->setDefault(c.styles & resources::kDefaultButton);
      return button;
    }
    case ControlKind::kRadioButton: {
      if (c.styles & resources::kPushLike) {
        auto* button = new QPushButton(&dialog);
        button->setCheckable(true);
        button->setAutoDefault(false);
        button->setIcon(Icon(c.icon));
        button->setAccessibleName(text);
        return button;
      }
      auto* radio = new QRadioButton(text, &dialog);
      radio->setAutoExclusive(false);  // the template's groups decide, through a QButtonGroup
      return radio;
    }
    case ControlKind::kCheckBox:
      return new QCheckBox(text, &dialog);
    case ControlKind::kGroupBox: {
      auto* group = new QGroupBox(text, &dialog);
      // The caption stands on the frame's top line, as a dialog's group box draws it.
      UseWindowsStyle(*group);
      return group;
    }
    case ControlKind::kTreeView: {
      auto* tree = new QTreeView(&dialog);
      tree->setHeaderHidden(true);
      tree->setRootIsDecorated(true);
      tree->setUniformRowHeights(true);
      tree->setIconSize(QSize(16, 16));
      tree->viewport()->installEventFilter(new RightClickKeepsSelection(tree));
      // The lines between items, as the tree control draws them (dotted, in the Windows style).
      UseWindowsStyle(*tree);
      // A label wider than the tree scrolls sideways instead of being cut short.
      tree->setTextElideMode(Qt::ElideNone);
      tree->header()->setStretchLastSection(false);
      tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
      tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      return tree;
    }
    case ControlKind::kProgress: {
      auto* bar = new QProgressBar(&dialog);
      bar->setTextVisible(false);
      bar->setRange(0, 100);
      bar->setValue(0);
      return bar;
    }
    case ControlKind::kDropDownList: {
      auto* list = new QComboBox(&dialog);
      list->setEditable(false);
      return list;
    }
  }
  return new QWidget(&dialog);
}

// In a dialog the underlined letter of a button or check box works without Alt too, while the
// focus is on a button or check box (where a letter has no other use): it presses that control.
class BareMnemonics final : public QObject {
 public:
  explicit BareMnemonics(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) return false;
    const QWidget* focus = QApplication::focusWidget();
    if (!qobject_cast<const QAbstractButton*>(focus) || focus->window() != &dialog_) return false;
    const QString text = key->text().toUpper();
    if (text.size() != 1 || !text[0].isLetterOrNumber()) return false;
    const QKeySequence wanted(QStringLiteral("Alt+") + text);
    for (QAbstractButton* button : dialog_.findChildren<QAbstractButton*>()) {
      if (!button->isVisible() || !button->isEnabled() ||
          QKeySequence::mnemonic(button->text()) != wanted)
        continue;
      button->setFocus(Qt::ShortcutFocusReason);
      button->click();
      return true;
    }
    return false;
  }

 private:
  QDialog& dialog_;
};

}  // namespace

QFont DialogFont() {
#ifdef _WIN32
  // The face Windows gives dialogs; Qt knows no "Sans Serif" there. Under Wine Qt may see only
  // the host's fonts, and would fall back on the first it lists, whatever its kind.
  QFont font(QStringLiteral("MS Shell Dlg 2"), 8);
  font.setFamilies(
      {QStringLiteral("MS Shell Dlg 2"), QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")});
#else
  QFont font(QStringLiteral("Sans Serif"), 8);
#endif
  font.setStyleHint(QFont::SansSerif);
  return font;
}

void MendFallbackFonts() {
  // A face Qt cannot find falls back on the first family Qt lists, whatever its kind: under Wine,
  // where Windows' own faces may be missing, message boxes and menus came out in a serif face.
  const QStringList families = QFontDatabase::families();
  if (families.isEmpty()) return;
  const QString fallback = QFontInfo(QFont(families.constFirst())).family();
  const QString dialogFace = QFontInfo(DialogFont()).family();
  auto mend = [&](QFont font, const char* className) {
    const QString got = QFontInfo(font).family();
    if (got.compare(fallback, Qt::CaseInsensitive) != 0 ||
        font.family().compare(fallback, Qt::CaseInsensitive) == 0)
      return;
    font.setFamilies({dialogFace});
    QApplication::setFont(font, className);
  };
  mend(QApplication::font(), nullptr);
  // The classes Qt gives fonts of their own from the system's settings.
  for (const char* className : {"QMenu",          "QMenuBar",         "QMenuItem",
                                "QMessageBox",    "QTipLabel",        "QStatusBar",
                                "QLabel",         "QPushButton",      "QCheckBox",
                                "QRadioButton",   "QToolButton",      "QAbstractItemView",
                                "QListView",      "QHeaderView",      "QComboMenuItem",
                                "QComboLineEdit", "QDockWidgetTitle", "QMdiSubWindowTitleBar",
                                "QSmallFont",     "QMiniFont"})
    mend(QApplication::font(className), className);
}

DialogUnits DialogUnitsFor(const QFont& font) {
  const QFontMetrics metrics(font);
  static const QString letters =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return {(metrics.horizontalAdvance(letters) / 26 + 1) / 2, metrics.height()};
}

QWidget* DialogControls::Item(int id) const {
  const auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : found->second;
}

DialogControls BuildDialog(QDialog& dialog, const resources::DialogTemplate& t) {
  DialogControls controls;
  dialog.setFont(DialogFont());
  controls.units_ = DialogUnitsFor(dialog.font());
  const DialogUnits& u = controls.units_;
  dialog.setWindowTitle(QString::fromUtf8(t.caption));
  dialog.setFixedSize(u.X(t.width), u.Y(t.height));
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  dialog.setSizeGripEnabled(false);
  dialog.installEventFilter(new BareMnemonics(dialog));

  QButtonGroup* radios = nullptr;  // the radio group being filled
  QWidget* previousStop = nullptr;
  for (const auto& c : t.controls) {
    if (c.styles & resources::kGroup) radios = nullptr;
    QWidget* widget = Make(dialog, c);
    QRect rect = u.ToPixels(c.rect);
    if (c.kind == ControlKind::kDropDownList) {
      // The template's height is the list's with its items dropped down: as many items show,
      // and a scroll bar reaches the rest. (A popup in the style's own manner would show all.)
      auto* list = static_cast<QComboBox*>(widget);
      const int closed = widget->sizeHint().height();
      const int item = std::max(1, list->view()->sizeHintForRow(0) > 0
                                       ? list->view()->sizeHintForRow(0)
                                       : QFontMetrics(dialog.font()).height() + 2);
      list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
      list->setMaxVisibleItems(std::max(1, (rect.height() - closed) / item));
      list->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      rect.setHeight(closed);
    }
    if (c.kind == ControlKind::kHorizontalLine) rect.setHeight(2);
    if (c.kind == ControlKind::kText && c.text.find('\n') != std::string::npos) {
      // A caption of set lines that is wider than its place in this face grows about its
      // centre (or from its left edge), within the dialog, instead of being cut.
      const int need = widget->sizeHint().width();
      if (need > rect.width()) {
        const int grow = need - rect.width();
        if (c.styles & resources::kCentred) rect.setLeft(rect.left() - grow / 2);
        rect.setWidth(need);
        rect.moveLeft(std::clamp(rect.left(), 0, std::max(0, dialog.width() - rect.width())));
      }
      rect.setHeight(std::max(rect.height(), widget->sizeHint().height()));
    }
    widget->setGeometry(rect);
    if (c.id >= 0) widget->setObjectName(QStringLiteral("control%1").arg(c.id));

    const bool isRadio = c.kind == ControlKind::kRadioButton;
    if (isRadio) {
      if (!radios) {
        radios = new QButtonGroup(&dialog);
        radios->setExclusive(true);
      }
      radios->addButton(qobject_cast<QAbstractButton*>(widget), c.id);
    }
    const bool canFocus = c.kind == ControlKind::kPushButton || c.kind == ControlKind::kCheckBox ||
                          c.kind == ControlKind::kTreeView ||
                          c.kind == ControlKind::kDropDownList || isRadio;
    if (!canFocus) {
      widget->setFocusPolicy(Qt::NoFocus);
    } else if (c.styles & resources::kTabStop) {
      widget->setFocusPolicy(Qt::StrongFocus);
      if (previousStop) QWidget::setTabOrder(previousStop, widget);
      previousStop = widget;
    } else {
      widget->setFocusPolicy(Qt::ClickFocus);
    }
    controls.ordered_.push_back(widget);
    if (c.id >= 0 && !controls.byId_.contains(c.id)) controls.byId_[c.id] = widget;
  }
  return controls;
}

}  // namespace quillary::qt
