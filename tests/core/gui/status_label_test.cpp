// A status line quotes file names, character names and chat: its hover text
// shows them as written, never as markup.
#include "core/gui/status_label.h"

#include <gtest/gtest.h>

#include <QTextDocument>
#include <QToolTip>

namespace zolva {
namespace {

// What the toolkit draws for a tooltip: markup when it looks like markup.
QString drawn(const QString& tip) {
  if (!Qt::mightBeRichText(tip)) return tip;
  QTextDocument doc;
  doc.setHtml(tip);
  return doc.toPlainText();
}

TEST(StatusLabel, TheHoverTextShowsMarkupAsWritten) {
  for (const QString& text :
       {QStringLiteral("ログイン検知: <font size=7 color=red>X</font><table width=2000>"),
        QStringLiteral("<b>a &amp;  b</b>\n<i>two</i>"), QStringLiteral("plain a < b")}) {
    StatusLabel label;
    label.set_full_text(text);
    EXPECT_EQ(drawn(label.toolTip()), text);
    EXPECT_EQ(label.full_text(), text);
  }
}

}  // namespace
}  // namespace zolva
