// The grid layout model: collections with the control's rules, the layout string, layout files and
// the carrier.

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "QxTest.h"
#include "platform/grid/Carrier.h"
#include "platform/grid/GridLayout.h"
#include "platform/vb/Err.h"

using namespace qx::grid;

namespace {

// Returns a square picture with a one-pixel transparent border around a solid fill; for size 16
// the coloured part is 14 by 14. A size of 2 or less would leave nothing coloured.
Picture makePicture(QColor colour, int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels. Without this fill the border would differ from run to
  // run, and so would the picture's bytes.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.fillRect(1, 1, size - 2, size - 2, colour);
  // Painting ends here so that the image is no longer a painter's device when it is read for the
  // picture.
  p.end();
  return Picture::FromImage(image);
}

// A layout with every setting away from its default, pictures included, and texts that a JSON
// writer could spoil (line breaks, quotes, control characters, a lone surrogate half).
GridLayout fullLayout() {
  GridLayout l;
  QString awkward = QStringLiteral("linha 1\rlinha 2\r\n\t\"aspas\" \\ ´ç€ 😀 ");
  // A high surrogate without its partner has no valid UTF-8 form. Layout files are the UTF-8 bytes
  // of the string, so the writer has to escape it for the file round trip to give back the same
  // text.
  awkward += QChar(0xD800);
  // QString counts its length, so the NUL is part of the text, and a reader that stops at zero
  // would shorten it.
  awkward += QChar(0);

  l.setColumnHeaders(false);
  l.setFrozenColumns(2);
  l.setView(ViewCard);
  l.setTotalRow(TotalRowShown);
  l.setGridLines(GridLinesHorizontal);
  FontSpec f;
  f.name = QStringLiteral("Arial");
  // The four decimals matter: a writer that rounds to 9.12 fails the size check in
  // layoutStringGivesBackEveryValue.
  f.setSize(9.1234);
  f.setBold(true);
  f.italic = f.underline = f.strikethrough = true;
  f.charset = 238;
  l.setFont(f);
  FontSpec hf;
  hf.name = QStringLiteral("Courier New");
  hf.setSize(12);
  // A weight between normal and bold, which a plain bold flag could not hold.
  hf.setWeight(600);
  l.setHeaderFont(hf);
  l.setForeColor(RGBColor(1, 2, 3));
  l.setHeaderForeColor(RGBColor(255, 0, 0));
  l.setBackColor(SystemColor(15));
  // All 32 bits set, so the value does not fit a signed 32-bit integer and has to be read back as
  // unsigned.
  l.setBackColorBkg(0xFFFFFFFFu);
  l.setRowHeight(300);
  l.setColumnHeaderHeight(400);
  l.setCardWidth(5000);
  l.setGroupByBoxVisible(true);
  l.setGroupByBoxInfoText(QStringLiteral("Arraste para este local a coluna"));
  l.setAllowAddNew(true);
  l.setAllowEdit(false);
  l.setAllowDelete(true);
  l.setRecordNavigator(true);
  l.setRecordNavigatorString(QStringLiteral("Linha Nº|de"));
  l.setRowHeaders(true);
  l.setMultiSelect(true);
  l.setCalendarTodayText(QStringLiteral("Hoje!"));
  l.setFreeText(awkward);

  GridPrinterProperties& p = l.PrinterProperties();
  for (int i = 1; i <= 3; ++i) {
    p.setHeaderString(i, QStringLiteral("\rCabeçalho %1\r").arg(i) + awkward);
    p.setFooterString(i, QStringLiteral("Rodapé %1").arg(i));
  }
  p.setMeasurementUnits(1);
  p.setPaperSize(8);
  p.setPaperWidth(11906);
  p.setPaperHeight(16838);
  p.setOrientation(2);
  p.setTopMargin(1366);
  p.setBottomMargin(1400);
  // Left and right differ by one, so a reader that mixes up the two margins is noticed.
  p.setLeftMargin(566);
  p.setRightMargin(567);
  p.setHeaderDistance(566);
  p.setFooterDistance(1400);
  p.setRepeatHeaders(false);
  p.setFitColumns(true);
  p.setTranslateColors(true);
  p.setPrintColumnHeaders(false);
  p.setPrinterName(QStringLiteral("HP LaserJet"));
  p.setDocumentName(QStringLiteral("Vendas"));

  // The two images differ in size as well as colour. The 8 by 8 size of item 2 later proves that
  // their order was kept.
  l.GridImages().Add(makePicture(Qt::red, 16));
  l.GridImages().Add(makePicture(Qt::blue, 8));

  GridFormatStyle& s1 = l.FormatStyles().Add(QStringLiteral("F12"));
  s1.setBackColor(0);  // black set on purpose: differs from "not set"
  s1.setForeColor(RGBColor(0, 128, 0));
  // Starting from the blank font leaves what is not assigned below in its unset state, so the
  // round trip covers a partly set font.
  FontSpec sf = GridFormatStyle::blankFont();
  sf.name = QStringLiteral("Times New Roman");
  sf.setSize(10.5);
  sf.underline = true;
  sf.charset = 255;
  s1.setFont(sf);
  s1.setPicture(makePicture(Qt::green, 32));
  l.FormatStyles().Add(QStringLiteral("LOGO")).setPicture(makePicture(Qt::yellow, 4));
  // A style with nothing set, the counterpart of the black in F12: after reading, one must still
  // say it has no back colour and the other that it has one.
  l.FormatStyles().Add(QStringLiteral("VAZIO"));

  // One default value for each kind of variant: text with outer spaces, int, double, bool, date,
  // date with milliseconds, a 64-bit integer (2 to the power 60, too big for 32 bits) and no value
  // at all. The loop gives them to columns 1 to 8 in this order.
  const QVariant defaults[] = {QVariant(QStringLiteral(" Campo ")), QVariant(7), QVariant(2.5), QVariant(true),
                               QVariant(QDate(2024, 3, 5)), QVariant(QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12, 13))),
                               QVariant(qlonglong(1) << 60), QVariant()};
  // The index runs from 0 but columns count from 1, so i = 1 makes column 2 with key E2, width 100
  // and hidden. The bad-layout rows search for such values in the text, so changing a formula here
  // can break those edits.
  for (int i = 0; i < 8; ++i) {
    GridColumn& c = l.Columns().Add(QStringLiteral("Título %1").arg(i), i % 4, i % 5, QStringLiteral("E%1").arg(i + 1));
    c.setHeaderToolTip(QStringLiteral("dica %1").arg(i));
    c.setDescription(awkward);
    c.setDataField(QStringLiteral("CAMPO%1").arg(i));
    c.setDataType(i % 5);
    c.setWidth(100 * i);
    c.setVisible(i % 2 == 0);
    c.setTag(QStringLiteral("(1\r2\rABC\r\r-1)"));
    c.setDefaultValue(defaults[i]);
    c.setFormat(QStringLiteral("#,##0.00"));
    c.setGroupFormat(QString::number(i));
    c.setTotalFormat(QStringLiteral("0.0"));
    c.setGroupPrefix(QStringLiteral("   120  1235   "));
    c.setHeaderAlignment(i % 3);
    // Runs against the header alignment: for i = 0 the pair is 0 and 2, for i = 2 it is 2 and 0,
    // so swapped fields show up.
    c.setTextAlignment(2 - i % 3);
    c.setAggregateFunction(i);
    // True for the fourth column alone, key E4, whose list is filled after the loop.
    c.setHasValueList(i == 3);
    c.setEmptyValueText(QStringLiteral("N/D"));
    c.setListText(QStringLiteral("0010000000000000000000000000000000000000000000000   "));
    c.setFilterText(QStringLiteral("nome%1").arg(i));
    c.setExtraText(QStringLiteral("%1").arg(i * 3));
    c.setSecondFlag(i % 3 == 0);
  }
  GridColumn& listed = l.Columns().Item(QStringLiteral("E4"));
  // The three entries hold a number, a number written as text, and no value. The layout string has
  // to keep these kinds apart in value lists as well as in default values.
  listed.ValueList().Add(1, QStringLiteral("Lisboa"), 1);
  listed.ValueList().Add(QStringLiteral("2"), QStringLiteral("Porto"), 2);
  listed.ValueList().Add(QVariant(), QStringLiteral("(nenhum)"));
  // Moves column 8 to the front, giving the order 8, 1, 2, 3, 4, 5, 6, 7. The next line moves
  // column 3 to sixth place, giving 8, 1, 2, 4, 5, 3, 6, 7. Column numbers stay as they were, and
  // later checks rely on both positions.
  l.Columns().Item(8).setPosition(1);
  l.Columns().Item(3).setPosition(6);
  // Groups and sort keys name columns by number, not by position, so the moves above do not affect
  // which columns are meant.
  l.Groups().Add(5, SortDescending);
  l.Groups().Add(2, SortAscending);
  l.SortKeys().Add(7, SortDescending);
  l.SortKeys().Add(1);
  return l;
}

} // namespace

class TestGridLayout : public QObject {
  Q_OBJECT

private slots:
  void layoutStringGivesBackEveryValue() {
    const GridLayout original = fullLayout();
    const QString text = original.LayoutString();

    GridLayout copy;
    copy.setLayoutString(text);
    // Equal text alone would also result if the writer left a setting out both times; the
    // comparison of the two layouts that follows catches that.
    QCOMPARE(copy.LayoutString(), text);
    QVERIFY(copy == original);

    // Values that a careless reader changes: the kind of a variant, a set black colour, pictures,
    // line breaks, positions.
    QCOMPARE(copy.Columns().Item(2).DefaultValue().typeId(), QMetaType::Int);
    QCOMPARE(copy.Columns().Item(1).DefaultValue(), QVariant(QStringLiteral(" Campo ")));
    QCOMPARE(copy.Columns().Item(7).DefaultValue(), QVariant(qlonglong(1) << 60));
    // The eighth column was given no default value, which must not come back as empty text or
    // zero.
    QVERIFY(!copy.Columns().Item(8).DefaultValue().isValid());
    // The lower-case key finds the style stored as F12, and its back colour counts as set although
    // its value is 0.
    QVERIFY(copy.FormatStyles().Item(QStringLiteral("f12")).HasBackColor());
    QVERIFY(!copy.FormatStyles().Item(QStringLiteral("VAZIO")).HasBackColor());
    // The encoded bytes must match here because the string carries the picture as it was first
    // encoded. The stored-layout test compares decoded images instead.
    QCOMPARE(copy.FormatStyles().Item(QStringLiteral("F12")).Picture().Png(),
             original.FormatStyles().Item(QStringLiteral("F12")).Picture().Png());
    QCOMPARE(copy.GridImages().Item(2).ToImage().size(), QSize(8, 8));
    QCOMPARE(copy.PrinterProperties().HeaderString(2), original.PrinterProperties().HeaderString(2));
    QCOMPARE(copy.FreeText(), original.FreeText());
    QCOMPARE(copy.Columns().ItemByPosition(1).Key(), QStringLiteral("E8"));
    QCOMPARE(copy.Columns().Item(3).Position(), 6);
    QCOMPARE(copy.Font().size, 9.1234);
    QCOMPARE(copy.Groups().Item(1).ColumnIndex(), 5);
    QCOMPARE(copy.Groups().Item(1).SortOrder(), int(SortDescending));

    // The binary-column form of the text.
    QCOMPARE(LayoutFromUtf16LE(LayoutToUtf16LE(text)), text);
    // Two bytes for each character, low byte first and no byte order mark. The length 4 is given
    // because a plain C string would end at the first zero byte.
    QCOMPARE(LayoutToUtf16LE(QStringLiteral("Ab")), QByteArray("A\0b\0", 4));
  }

  // A layout stored by this version (saved views, listing designs and files keep it for years)
  // must read back to the same settings.
  void aStoredLayoutStillReads() {
    GridLayout loaded;
    loaded.LoadLayoutFile(qxtest::sourcePath(QStringLiteral("fixtures/layout-v1.ZNV")));

    // The same settings as the layout built here; pictures compared as images, since a newer
    // PNG encoder may write other bytes for the same picture.
    GridLayout built = fullLayout();
    // Pictures are checked first, because the loop below removes them from both layouts.
    QCOMPARE(loaded.GridImages().Item(1).ToImage(), built.GridImages().Item(1).ToImage());
    QCOMPARE(loaded.FormatStyles().Item(QStringLiteral("F12")).Picture().ToImage(),
             built.FormatStyles().Item(QStringLiteral("F12")).Picture().ToImage());
    // With images and style pictures emptied on both sides, the final comparison covers the
    // remaining settings without depending on PNG bytes. Items count from 1, hence the loop
    // bounds.
    for (GridLayout* l : {&loaded, &built}) {
      l->GridImages().Clear();
      for (int i = 1; i <= l->FormatStyles().Count(); ++i) l->FormatStyles().Item(i).setPicture({});
    }
    // Any change to fullLayout must leave it equal to the fixture, or this comparison fails.
    QVERIFY(loaded == built);
  }

  void layoutFilesHoldTheLayoutString() {
    const GridLayout original = fullLayout();
    const QString path = qxtest::scratchPath(QStringLiteral("vista.ZNV"));
    original.SaveLayoutFile(path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Opened without text mode, so raw bytes are compared: a byte order mark or converted line
    // ends would fail.
    QCOMPARE(f.readAll(), original.LayoutString().toUtf8());
    // Closed before the path is loaded and saved again, since on some platforms an open handle can
    // stop a file from being replaced.
    f.close();

    GridLayout loaded;
    loaded.LoadLayoutFile(path);
    QVERIFY(loaded == original);

    // Saving again replaces the file.
    GridLayout small;
    // A far shorter layout than the first one. If saving overwrote the start without cutting the
    // rest, the old tail would make the file unreadable.
    small.Columns().Add(QStringLiteral("Só"), 0, 1, QStringLiteral("A"));
    small.SaveLayoutFile(path);
    loaded.LoadLayoutFile(path);
    QCOMPARE(loaded.Columns().Count(), 1);
  }

  void layoutFileErrors() {
    GridLayout l = fullLayout();
    const QString before = l.LayoutString();

    QVERIFY_THROWS_EXCEPTION(GridError, l.LoadLayoutFile(qxtest::scratchPath(QStringLiteral("falta.ZNV"))));
    // The error is reported twice over: thrown as an exception and left in the Err object, which
    // callers in the VB manner read.
    QCOMPARE(qx::vb::Err().Number, long(GridError::FileError));

    const QString junk = qxtest::scratchPath(QStringLiteral("lixo.ZNV"));
    QFile f(junk);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("GridEX layout\x01\x02 binary");
    f.close();
    // A plain try block is used because the number and description of the caught error are
    // checked, which the macro does not hand over.
    try {
      l.LoadLayoutFile(junk);
      QFAIL("a file without a layout was read");
    } catch (const GridError& e) {
      QCOMPARE(e.Number, long(GridError::BadLayout));
      // The message has to name the file.
      QVERIFY(e.Description.contains(QStringLiteral("lixo.ZNV")));
    }
    // Neither failed load may touch the layout, so its text is still the one taken before the
    // first attempt.
    QCOMPARE(l.LayoutString(), before);

    const QString noFolder = qxtest::scratchPath(QStringLiteral("nao/existe/x.ZNV"));
    // Saving does not create missing folders: it throws and leaves no file behind.
    QVERIFY_THROWS_EXCEPTION(GridError, l.SaveLayoutFile(noFolder));
    QVERIFY(!QFile::exists(noFolder));
  }

  void badLayoutStringsAreRefused_data() {
    QTest::addColumn<QString>("text");
    const QString good = fullLayout().LayoutString();
    // Replaces the first match only, so a row spoils one place in an otherwise good text. The
    // assertion stops the run when the writer's spelling has changed; without it the row could
    // pass a text that is not spoiled in the way its name says.
    auto edit = [&](const QString& from, const QString& to) {
      QString t = good;
      Q_ASSERT(t.contains(from));
      return t.replace(t.indexOf(from), from.size(), to);
    };
    QTest::newRow("truncated") << good.left(good.size() / 2);
    QTest::newRow("not JSON") << QStringLiteral("[GridEX Layout] Columns=3");
    QTest::newRow("a JSON array") << QStringLiteral("[1,2,3]");
    QTest::newRow("foreign JSON") << QStringLiteral("{\"columns\":[]}");
    QTest::newRow("other format") << edit(QStringLiteral("\"QX-GRID-LAYOUT\""), QStringLiteral("\"OTHER\""));
    QTest::newRow("newer version") << edit(QStringLiteral("\"version\":1"), QStringLiteral("\"version\":2"));
    QTest::newRow("version as text") << edit(QStringLiteral("\"version\":1"), QStringLiteral("\"version\":\"1\""));
    // Matches column E2, made with i = 1 and so 100 wide; E1 has width 0. The next two rows spoil
    // the same value by sign and by fraction.
    QTest::newRow("width as text") << edit(QStringLiteral("\"width\":100"), QStringLiteral("\"width\":\"100\""));
    QTest::newRow("width negative") << edit(QStringLiteral("\"width\":100"), QStringLiteral("\"width\":-1"));
    QTest::newRow("width fraction") << edit(QStringLiteral("\"width\":100"), QStringLiteral("\"width\":100.5"));
    QTest::newRow("visible as number") << edit(QStringLiteral("\"visible\":false"), QStringLiteral("\"visible\":0"));
    // The first edit opens an object around the list and the second supplies its closing brace, so
    // that the wrong type is what gets refused rather than broken JSON.
    QTest::newRow("columns as object") << edit(QStringLiteral("\"columns\":["), QStringLiteral("\"columns\":{\"a\":[")).replace(
                                              QStringLiteral("],\"format\""), QStringLiteral("]},\"format\""));
    // Differs from E1 in case alone, which is enough to clash because keys ignore case.
    QTest::newRow("duplicate key") << edit(QStringLiteral("\"key\":\"E2\""), QStringLiteral("\"key\":\"e1\""));
    // Column 3 was moved to position 6 and column 8 to position 1, so after the edit two columns
    // claim position 1 and none has 6.
    QTest::newRow("position repeated") << edit(QStringLiteral("\"position\":6"), QStringLiteral("\"position\":1"));
    // The layout has eight columns, so number 9 points past the end.
    QTest::newRow("group on a missing column") << edit(QStringLiteral("\"groups\":[{\"column\":5"),
                                                       QStringLiteral("\"groups\":[{\"column\":9"));
    QTest::newRow("picture not PNG") << edit(QStringLiteral("\"images\":[\""), QStringLiteral("\"images\":[\"QUJD"));
    QTest::newRow("unknown value kind") << edit(QStringLiteral("{\"t\":\"s\""), QStringLiteral("{\"t\":\"x\""));
    // The header list grows to four texts and the footer list shrinks to two. Their total stays
    // six, so the length of a list has to be checked by itself.
    QTest::newRow("two header texts") << edit(QStringLiteral("\"header\":[\""), QStringLiteral("\"header\":[\"x\",\""))
                                             .replace(QStringLiteral("\"footer\":[\"Rodapé 1\","), QStringLiteral("\"footer\":["));
  }

  void badLayoutStringsAreRefused() {
    QFETCH(QString, text);
    GridLayout l;
    // The target starts with content of its own, so a reader that clears or fills it before
    // finishing its checks is caught by the last comparison.
    l.Columns().Add(QStringLiteral("Antes"), 0, 1, QStringLiteral("ANTES"));
    l.PrinterProperties().setHeaderString(1, QStringLiteral("título"));
    const QString before = l.LayoutString();
    // Clears what an earlier row left, so the number checked below must come from this attempt.
    qx::vb::Err().Clear();
    try {
      l.setLayoutString(text);
      QFAIL("the text was taken as a layout");
    } catch (const GridError& e) {
      QCOMPARE(e.Number, long(GridError::BadLayout));
      QVERIFY(!e.Description.isEmpty());
    }
    QCOMPARE(qx::vb::Err().Number, long(GridError::BadLayout));
    QCOMPARE(l.LayoutString(), before);
  }

  void blankTextGivesTheEmptyLayout() {
    GridLayout l = fullLayout();
    // No text counts as a valid, empty layout: it resets everything to the defaults instead of
    // raising BadLayout.
    l.setLayoutString(QString());
    QVERIFY(l == GridLayout());
    QCOMPARE(l.Columns().Count(), 0);
  }

  void columnsFollowTheControlsRules() {
    GridLayout l;
    GridColumns& cols = l.Columns();
    cols.Add(QStringLiteral("A"), 0, 1, QStringLiteral("Email"));
    cols.Add(QStringLiteral("B"), 0, 1, QStringLiteral("B"));
    cols.Add(QStringLiteral("sem chave"));
    cols.Add(QStringLiteral("outra sem chave"));  // blank keys may repeat
    QCOMPARE(cols.Count(), 4);
    // Keys that are not blank must be unique without regard to case. The refused column is not
    // added, so the count stays 4.
    QVERIFY_THROWS_EXCEPTION(GridError, cols.Add(QStringLiteral("x"), 0, 1, QStringLiteral("EMAIL")));
    QCOMPARE(qx::vb::Err().Number, long(GridError::KeyNotUnique));
    QCOMPARE(cols.Count(), 4);

    QCOMPARE(cols.Item(QStringLiteral("email")).Caption(), QStringLiteral("A"));
    QCOMPARE(cols.Item(2).Key(), QStringLiteral("B"));
    // Numbers run from 1 to Count; 0 and 5 lie just outside the four columns.
    QVERIFY_THROWS_EXCEPTION(GridError, cols.Item(0));
    QVERIFY_THROWS_EXCEPTION(GridError, cols.Item(5));
    QVERIFY_THROWS_EXCEPTION(GridError, cols.Item(QStringLiteral("nada")));
    QCOMPARE(qx::vb::Err().Number, long(GridError::ElementNotFound));

    // Positions: moving a column shifts the others; numbers stay.
    cols.Item(4).setPosition(1);
    QCOMPARE(cols.ItemByPosition(1).Index(), 4);
    // The order by position is now 4, 1, 2, 3.
    QCOMPARE(cols.ItemByPosition(2).Key(), QStringLiteral("Email"));
    // The order becomes 4, 2, 3, 1.
    cols.Item(1).setPosition(99);  // clamped to the last position
    QCOMPARE(cols.Item(1).Position(), 4);

    // Groups and sort keys by column number; SortOrder and IsGrouped follow them.
    l.Groups().Add(3, SortDescending);
    l.SortKeys().Add(2);
    l.SortKeys().Add(4, -7);  // any other order is descending
    QCOMPARE(l.SortKeys().Item(2).SortOrder(), int(SortDescending));
    // Column 3 is grouped already and column 9 does not exist; both are refused.
    QVERIFY_THROWS_EXCEPTION(GridError, l.Groups().Add(3));
    QVERIFY_THROWS_EXCEPTION(GridError, l.Groups().Add(9));
    // Column 4 already has the second sort key, so the first cannot be turned to it: uniqueness
    // also holds for changes, not just for Add.
    QVERIFY_THROWS_EXCEPTION(GridError, l.SortKeys().Item(1).setColumnIndex(4));
    l.Groups().Add(1, SortAscending, 1);  // inserted at position 1
    QCOMPARE(l.Groups().Item(1).ColumnIndex(), 1);
    QVERIFY(cols.Item(3).IsGrouped());
    // Column 3 has no sort key; its order comes from its group, whereas column 2 below gets its
    // order from a sort key.
    QCOMPARE(cols.Item(3).SortOrder(), int(SortDescending));
    QCOMPARE(cols.Item(2).SortOrder(), int(SortAscending));
    QVERIFY(!cols.Item(2).IsGrouped());

    // Removing column 2 drops its sort key and renumbers the later ones.
    const auto removed = cols.Ref(2);
    // Old columns 3 and 4 become 2 and 3. The sort key on 2 goes and the one on 4 now names 3; the
    // groups on 1 and 3 now name 1 and 2. The order by position 4, 2, 3, 1 becomes 3, 2, 1 in the
    // new numbers.
    cols.Remove(2);
    QCOMPARE(cols.Count(), 3);
    // Index 0 marks a column that no longer belongs to a collection.
    QCOMPARE(removed->Index(), 0);
    QCOMPARE(removed->Caption(), QStringLiteral("B"));  // a held reference stays readable
    QCOMPARE(l.SortKeys().Count(), 1);
    QCOMPARE(l.SortKeys().Item(1).ColumnIndex(), 3);
    QCOMPARE(l.Groups().Item(2).ColumnIndex(), 2);
    QCOMPARE(cols.ItemByPosition(1).Caption(), QStringLiteral("outra sem chave"));
    // keys still find their columns by the numbers they have now, in a copy too; a removed key is free
    QCOMPARE(cols.IndexOf(QStringLiteral("EMAIL")), 1);
    QVERIFY(!cols.Contains(QStringLiteral("b")));
    cols.Add(QStringLiteral("B outra vez"), 0, 1, QStringLiteral("b"));
    QCOMPARE(cols.IndexOf(QStringLiteral("B")), 4);
    const GridLayout copy = l;
    QCOMPARE(copy.Columns().Item(QStringLiteral("email")).Caption(), QStringLiteral("A"));
    QCOMPARE(copy.Columns().ItemByPosition(1).Caption(), QStringLiteral("outra sem chave"));
    // all positions at once: a permutation of 1..Count, or nothing moves
    QVERIFY(!cols.Arrange({1, 1, 2, 3}));
    // Three entries for four columns are refused just as the repeated 1 is.
    QVERIFY(!cols.Arrange({1, 2, 3}));
    QCOMPARE(cols.ItemByPosition(1).Caption(), QStringLiteral("outra sem chave"));
    // Reverses the order: column 4, key b, comes first and column 1 last.
    QVERIFY(cols.Arrange({4, 3, 2, 1}));
    QCOMPARE(cols.ItemByPosition(1).Key(), QStringLiteral("b"));
    QCOMPARE(cols.Item(1).Position(), 4);
    cols.Remove(QStringLiteral("b"));

    // Groups and sort keys refer to columns by number, so emptying the columns has to empty them
    // too.
    cols.Clear();
    QCOMPARE(cols.Count(), 0);
    QVERIFY(!cols.Contains(QStringLiteral("Email")));
    QCOMPARE(l.Groups().Count(), 0);
    QCOMPARE(l.SortKeys().Count(), 0);
  }

  void stylesAndValueLists() {
    GridLayout l;
    GridFormatStyles& st = l.FormatStyles();
    st.Add(QStringLiteral("ICON"));
    QVERIFY_THROWS_EXCEPTION(GridError, st.Add(QStringLiteral("icon")));
    // Unlike a column key, a style key may not be blank.
    QVERIFY_THROWS_EXCEPTION(GridError, st.Add(QString()));
    QVERIFY_THROWS_EXCEPTION(GridError, st.Item(QStringLiteral("LOGO")));
    QVERIFY_THROWS_EXCEPTION(GridError, st.Remove(QStringLiteral("LOGO")));
    // Find reports an absent key with an empty result, where Item and Remove throw.
    QVERIFY(!st.Find(QStringLiteral("LOGO")));
    // A fresh style reads blank, as a design object relies on.
    const GridFormatStyle& fresh = st.Item(QStringLiteral("ICON"));
    QCOMPARE(fresh.BackColor(), 0u);
    QCOMPARE(fresh.Font().size, 0.0);
    QVERIFY(fresh.Font().name.isEmpty());
    QVERIFY(fresh.Picture().IsEmpty());
    st.Remove(QStringLiteral("Icon"));
    QCOMPARE(st.Count(), 0);

    GridColumn& c = l.Columns().Add(QStringLiteral("Menu"), 0, 3, QStringLiteral("MenuListagem"));
    c.ValueList().Add(0, QStringLiteral("N/D - M"));
    c.ValueList().Add(1, QStringLiteral("00"));
    c.ValueList().Add(QStringLiteral("abc"), QStringLiteral("texto"));
    // The result is the entry's number counted from 1, not its value: value 1 sits in the second
    // entry. That leaves 0 free to mean not found.
    QCOMPARE(c.ValueList().Find(1), 2);
    QCOMPARE(c.ValueList().Find(QStringLiteral(" 1 ")), 2);   // a number read from text
    QCOMPARE(c.ValueList().Find(1.0), 2);
    QCOMPARE(c.ValueList().Find(QStringLiteral("abc")), 3);
    QCOMPARE(c.ValueList().Find(7), 0);
    // Searches the shown texts. Taken as a number, "00" would be value 0 and lead to entry 1
    // instead.
    QCOMPARE(c.ValueList().FindText(QStringLiteral("00")), 2);
  }

  void aLayoutTellsItsListenerWhatChanged() {
    GridLayout l;
    unsigned seen = 0;
    // Flags are collected with OR, so several calls for one change add up; seen is set to 0 before
    // the next step.
    l.setChangeListener([&](unsigned w) { seen |= w; });
    l.Columns().Add(QStringLiteral("A"), 0, 1, QStringLiteral("A"));
    QVERIFY(seen & ChangeColumns);
    seen = 0;
    l.Groups().Add(1);
    // Compared for equality, so a group change must not also report columns; otherwise listeners
    // would do needless work.
    QCOMPARE(seen, unsigned(ChangeGroups));
    seen = 0;
    l.Columns().Item(1).ValueList().Add(1, QStringLiteral("x"));
    // A value list affects how cells look, not which columns exist, hence the separate flag.
    QCOMPARE(seen, unsigned(ChangeColumnLook));
    seen = 0;
    GridLayout copy = l;  // a copy does not tell the original's listener
    copy.Columns().Add(QStringLiteral("B"));
    QCOMPARE(seen, 0u);
    try {
      l.setLayoutString(QStringLiteral("{"));
    } catch (const GridError&) {
    }
    QCOMPARE(seen, 0u);  // a refused layout changes nothing
    l.setLayoutString(copy.LayoutString());
    // An accepted layout string may alter anything, so all flags are reported.
    QCOMPARE(seen, unsigned(ChangeAll));
  }

  void theCarrierIsOneLayoutForTheWholeProgram() {
    CarrierLayout().setLayoutString(fullLayout().LayoutString());
    // Both calls must return the same object by reference; a copy would have another address.
    QCOMPARE(&CarrierLayout(), &CarrierLayout());
    QCOMPARE(CarrierLayout().Columns().Count(), 8);
    // The carrier outlives this test, so it is emptied again for whatever runs next in the
    // process.
    ResetCarrier();
    QVERIFY(CarrierLayout() == GridLayout());
  }
};

QX_TEST_MAIN(TestGridLayout)
#include "tst_GridLayout.moc"
