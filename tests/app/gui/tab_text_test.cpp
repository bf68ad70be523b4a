#include "app/gui/tab_text.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <string>

#include "app/chat_find.h"

namespace zolva {
namespace {

TEST(TabTextTest, KeepsTheLastFourThousandAppendsAndShowsTheEnd) {
  TabText pane;
  pane.resize(400, 300);
  for (int i = 1; i <= 4001; ++i) pane.append("line " + std::to_string(i));
  EXPECT_EQ(pane.lines(), 4000);
  const QString text = pane.plain_text();
  EXPECT_TRUE(text.startsWith(QStringLiteral("line 2\n")));
  EXPECT_TRUE(text.endsWith(QStringLiteral("\nline 4001")));
  EXPECT_EQ(pane.verticalScrollBar()->value(), pane.verticalScrollBar()->maximum());
  EXPECT_GT(pane.verticalScrollBar()->maximum(), 0);
  pane.clear();
  EXPECT_EQ(pane.lines(), 0);
  EXPECT_EQ(pane.plain_text(), QString());
}

// Batched appends must leave exactly what one-by-one appends leave, whatever
// the batch sizes, line breaks inside an append and tags.
TEST(TabTextTest, BatchedAppendsEqualSingleAppends) {
  PaneBatch batch;
  TabText single;
  TabText batched(nullptr, &batch);
  single.set_tag_color("#ff64ff");
  batched.set_tag_color("#ff64ff");
  int n = 0;
  auto feed = [&](int count) {
    PaneBatch::Scope scope(batch);
    for (int i = 0; i < count; ++i, ++n) {
      const std::string text =
          n % 997 == 0 ? "\nboundary " + std::to_string(n) + "\n" : "l" + std::to_string(n);
      single.append(text, n % 2 == 0);
      batched.append(text, n % 2 == 0);
    }
    EXPECT_EQ(batched.lines(), single.lines());  // counted before the flush too
  };
  for (int count : {3, 2500, 1600, 9000, 1, 3999, 4000}) {
    feed(count);
    ASSERT_EQ(batched.plain_text(), single.plain_text()) << count;
    ASSERT_EQ(batched.document()->blockCount(), single.document()->blockCount());
  }
  // The tag colours the tagged lines only.
  auto colour_of = [&](const QTextBlock& block) {
    QTextCursor c(block);
    c.movePosition(QTextCursor::EndOfBlock);
    return c.charFormat().foreground().color();
  };
  const QTextBlock last = batched.document()->lastBlock();
  const bool last_tagged = (n - 1) % 2 == 0;
  EXPECT_EQ(colour_of(last) == QColor("#ff64ff"), last_tagged);
  EXPECT_EQ(colour_of(last.previous()) == QColor("#ff64ff"), !last_tagged);
}

// Find and alerts read the kept lines instead of the document: they must
// name the same lines, with serials that go on through every trim.
TEST(TabTextTest, KeptLinesMirrorTheDocument) {
  PaneBatch batch;
  TabText pane(nullptr, &batch);
  long long appended = 0;
  int changes = 0;
  QObject::connect(&pane, &TabText::lines_changed, [&] { ++changes; });
  for (int count : {5, 3990, 20, 9000, 1, 4000}) {
    {
      PaneBatch::Scope scope(batch);
      for (int i = 0; i < count; ++i, ++appended)
        pane.append(appended % 500 == 0 ? "a\nb " + std::to_string(appended)
                                        : "l" + std::to_string(appended));
    }
    const KeptLines& kept = pane.kept();
    ASSERT_EQ(static_cast<int>(kept.size()), pane.document()->blockCount()) << count;
    EXPECT_EQ(kept.end_serial(), appended);
    QTextBlock block = pane.document()->begin();
    for (std::size_t i = 0; i < kept.size(); ++i, block = block.next()) {
      QString text = QString::fromStdString(kept[i].text);
      text.replace(QChar(u'\n'), QChar::LineSeparator);
      ASSERT_EQ(block.text(), text) << i;
    }
  }
  EXPECT_EQ(changes, 6);  // once per batch
  pane.clear();
  EXPECT_TRUE(pane.kept().empty());
  EXPECT_EQ(pane.kept().first_serial(), appended);
}

// Emptying a pane with highlights in view. A clearing document sets its
// cursors aside, and the shrinking document moves the scroll bar, which
// rebuilds the highlights: a highlight dropped then stayed in the document
// freed, and the next edit wrote into it (at once in the sanitized run; in
// the plain one the viewer crashed later, anywhere).
TEST(TabTextTest, EmptyingAPaneUnderHighlightsLeavesItsDocumentSound) {
  const KeywordMatcher words({"grimm"});
  struct Case {
    const char* name;
    bool find;   // find matches in view besides the alert words
    bool flood;  // emptied by a batch of more lines than it keeps, not clear()
  };
  for (const Case& c : {Case{"alert words, clear", false, false}, Case{"find and words, clear", true, false},
                        Case{"alert words, flood", false, true}}) {
    SCOPED_TRACE(c.name);
    PaneBatch batch;
    TabText pane(nullptr, &batch);
    pane.resize(400, 200);
    pane.set_alerts(&words);
    for (int i = 0; i < 200; ++i) pane.append("Grimm: line " + std::to_string(i), false, 0);
    ChatFind find;
    if (c.find) {
      find.search("line", pane.kept(), pane.last_visible_serial());
      pane.set_find(&find);
    }
    ASSERT_FALSE(pane.extraSelections().isEmpty());
    ASSERT_GT(pane.verticalScrollBar()->value(), 0);

    if (c.flood) {
      PaneBatch::Scope scope(batch);
      for (int i = 0; i < TabText::MAX_LINES; ++i) pane.append("flood " + std::to_string(i));
    } else {
      pane.clear();
    }
    pane.set_find(nullptr);
    pane.append("Grimm is back", false, 0);
    EXPECT_EQ(static_cast<int>(pane.kept().size()), pane.document()->blockCount());
    const QList<QTextEdit::ExtraSelection> marks = pane.extraSelections();
    ASSERT_FALSE(marks.isEmpty());
    EXPECT_EQ(marks.back().cursor.selectedText(), QStringLiteral("Grimm"));
    EXPECT_EQ(marks.back().cursor.block().text(), QStringLiteral("Grimm is back"));
  }
}

TEST(TabTextTest, ChatTextIsNeverMarkup) {
  TabText pane;
  pane.append("<b>bold</b> &amp; <img src=x>");
  EXPECT_EQ(pane.plain_text(), QStringLiteral("<b>bold</b> &amp; <img src=x>"));
}

}  // namespace
}  // namespace zolva
