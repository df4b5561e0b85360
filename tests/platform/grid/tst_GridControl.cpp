// The grid widget over rows handed over by the program (its unbound mode): groups, sort keys,
// Find, totals, frozen columns, the card view, editing, and the events the windows handle.

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>

#include "QxTest.h"
#include "platform/grid/GridControl.h"
#include "platform/vb/Err.h"

using namespace qx::grid;

namespace {

struct Person {
  QVariant distrito;
  QString nome;
  double valor;
  int pago;
};

const std::vector<Person> kPeople = {
    {2, "Ana", 10.5, 1},   {1, "Bruno", 20, 0}, {2, "Carla", 5, 1}, {3, "Duarte", 7.25, 0},
    {1, "Eva", 100, 1},    {2, "Filipe", 0, 0}, {QVariant(), "Gil", 3, 0},
};

// A grid of four columns over the people above; edited rows come back in `written`.
struct Fixture {
  GridControl grid;
  std::vector<Person> people = kPeople;
  std::vector<std::pair<long, QVariantList>> written;

  Fixture() {
    GridColumns& cols = grid.Columns();
    GridColumn& d = cols.Add(QStringLiteral("Distrito"), ColumnTypeText, EditTypeDropDown, QStringLiteral("DISTRITO"));
    d.setHasValueList(true);
    d.ValueList().Add(1, QStringLiteral("Lisboa"));
    d.ValueList().Add(2, QStringLiteral("Porto"));
    d.ValueList().Add(3, QStringLiteral("Faro"));
    d.setEmptyValueText(QStringLiteral("N/D"));
    d.setGroupPrefix(QStringLiteral("Distrito: "));
    cols.Add(QStringLiteral("Nome"), ColumnTypeText, EditTypeTextBox, QStringLiteral("NOME"));
    GridColumn& v = cols.Add(QStringLiteral("Valor"), ColumnTypeText, EditTypeTextBox, QStringLiteral("VALOR"));
    v.setDataType(DataTypeNumber);
    v.setFormat(QStringLiteral("#,##0.00"));
    cols.Add(QStringLiteral("Pago"), ColumnTypeCheckBox, EditTypeCheckBox, QStringLiteral("PAGO"));
    grid.Layout().setRowHeight(360);  // 24 pixels, above any font's needs
    grid.Layout().setColumnHeaderHeight(360);
    bind();
  }
  void bind() {
    UnboundRows rows;
    rows.read = [this](long r) {
      const Person& p = people[size_t(r)];
      return QVariantList{p.distrito, p.nome, p.valor, p.pago};
    };
    rows.write = [this](long r, const QVariantList& values) { written.emplace_back(r, values); };
    grid.SetUnbound(long(people.size()), rows);
  }
  QString nameAt(long record) { return grid.Rows().value(record, 2).toString(); }
  QStringList shown() {
    QStringList out;
    GridRows& rows = grid.Rows();
    for (long i = 0; i < rows.displayCount(); ++i) {
      const DisplayRow d = rows.displayRow(i);
      out << (d.kind == DisplayRow::Group ? QStringLiteral("[%1|%2]").arg(rows.groupText(int(d.index))).arg(rows.group(int(d.index)).recordCount)
                                          : nameAt(d.index));
    }
    return out;
  }
};

QAbstractScrollArea* canvasOf(GridControl& g) { return g.findChild<QAbstractScrollArea*>(QStringLiteral("gridCanvas")); }

// Middle of a cell of the shown row `row` (0-based from the top) and column `col` (1-based,
// columns of 80 pixels, titles and rows of 24 pixels).
QPoint cellPoint(int row, int col) { return QPoint((col - 1) * 80 + 40, 24 + row * 24 + 12); }

} // namespace

class TestGridControl : public QObject {
  Q_OBJECT

private slots:
  void groupRowsAndCounts() {
    Fixture f;
    f.grid.Groups().Add(1);
    // Groups follow the stored values (as the grid report's ORDER BY does); no value comes first.
    QCOMPARE(f.shown(), QStringList({"[Distrito: N/D|1]", "Gil", "[Distrito: Lisboa|2]", "Bruno", "Eva",
                                     "[Distrito: Porto|3]", "Ana", "Carla", "Filipe", "[Distrito: Faro|1]", "Duarte"}));
    QCOMPARE(f.grid.RecordCount(), 7L);

    // A second level, descending; the outer group descending too.
    f.grid.Groups().Item(1).setSortOrder(SortDescending);
    f.grid.Groups().Add(4, SortDescending);
    QCOMPARE(f.shown(), QStringList({"[Distrito: Faro|1]", "[0|1]", "Duarte", "[Distrito: Porto|3]", "[1|2]", "Ana",
                                     "Carla", "[0|1]", "Filipe", "[Distrito: Lisboa|2]", "[1|1]", "Eva", "[0|1]",
                                     "Bruno", "[Distrito: N/D|1]", "[0|1]", "Gil"}));

    // Closing and opening.
    f.grid.CollapseAll();
    QCOMPARE(f.shown(), QStringList({"[Distrito: Faro|1]", "[Distrito: Porto|3]", "[Distrito: Lisboa|2]", "[Distrito: N/D|1]"}));
    // Making a record current opens its groups.
    f.grid.setRow(6);  // Bruno, in Lisboa / 0
    QCOMPARE(f.grid.Value(2).toString(), QStringLiteral("Bruno"));
    QCOMPARE(f.shown(), QStringList({"[Distrito: Faro|1]", "[Distrito: Porto|3]", "[Distrito: Lisboa|2]", "[1|1]",
                                     "[0|1]", "Bruno", "[Distrito: N/D|1]"}));
    f.grid.ExpandAll();
    QCOMPARE(f.grid.RowCount(), 17L);
    // The current record stays the same when the grouping changes.
    f.grid.Groups().Clear();
    QCOMPARE(f.grid.Value(2).toString(), QStringLiteral("Bruno"));
    QCOMPARE(f.grid.Row(), 2L);
  }

  void sortKeysAndHeaderClicks() {
    Fixture f;
    f.grid.SortKeys().Add(3, SortDescending);
    QStringList names;
    for (long r = 0; r < 7; ++r) names << f.nameAt(r);
    QCOMPARE(names, QStringList({"Eva", "Bruno", "Ana", "Duarte", "Carla", "Gil", "Filipe"}));
    QCOMPARE(f.grid.Columns().Item(3).SortOrder(), int(SortDescending));

    // The windows' rule for a click on a title.
    f.grid.SortByHeaderClick(2);
    QCOMPARE(f.grid.SortKeys().Count(), 1);
    QCOMPARE(f.grid.SortKeys().Item(1).ColumnIndex(), 2);
    QCOMPARE(f.grid.SortKeys().Item(1).SortOrder(), int(SortAscending));
    f.grid.SortByHeaderClick(2);
    QCOMPARE(f.grid.SortKeys().Item(1).SortOrder(), int(SortDescending));
    QCOMPARE(f.nameAt(0), QStringLiteral("Gil"));
    f.grid.Groups().Add(1);
    f.grid.SortByHeaderClick(1);  // a grouped column: its group turns
    QCOMPARE(f.grid.Groups().Item(1).SortOrder(), int(SortDescending));
    QCOMPARE(f.grid.SortKeys().Item(1).ColumnIndex(), 2);
  }

  // Texts sort as a reader expects, not by their codes: case and accents do not move a name away
  // from its letter, an accent only orders names otherwise equal, and names equal but for case keep
  // the order they came in; groups follow the same order.
  void textsSortByLetterNotByCode() {
    Fixture f;
    const QStringList nomes = {"Óscar", "ANA", "bruno", "Álvaro", "Ana", "Élio", "José", "alberto", "Zé", "Jose", "Eva"};
    f.people.clear();
    for (const QString& n : nomes) f.people.push_back({1, n, 0, 0});
    f.bind();
    f.grid.SortKeys().Add(2, SortAscending);
    QStringList nomesOrdenados;
    for (long r = 0; r < long(nomes.size()); ++r) nomesOrdenados << f.nameAt(r);
    QCOMPARE(nomesOrdenados, QStringList({"alberto", "Álvaro", "ANA", "Ana", "bruno", "Élio", "Eva", "Jose", "José",
                                          "Óscar", "Zé"}));
    f.grid.SortKeys().Clear();
    f.grid.Groups().Add(2);
    QStringList grupos;
    for (const QString& linha : f.shown())
      if (linha.startsWith('[')) grupos << linha;
    QCOMPARE(grupos.first(), QStringLiteral("[alberto|1]"));
    QCOMPARE(grupos.last(), QStringLiteral("[Zé|1]"));
    QVERIFY2(grupos.indexOf(QStringLiteral("[Élio|1]")) == grupos.indexOf(QStringLiteral("[Eva|1]")) - 1, qPrintable(grupos.join(' ')));
  }

  void findMovesTheCurrentRow_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("condition");
    QTest::addColumn<QString>("value1");
    QTest::addColumn<QString>("value2");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("expected");  // 1-based row, 0: stays where it was
    // Rows sorted by Valor descending: Eva 100, Bruno 20, Ana 10.5, Duarte 7.25, Carla 5, Gil 3, Filipe 0.
    QTest::newRow("contains, first") << 2 << int(FindContains) << "ar" << "" << 0 << 1 << 4;
    QTest::newRow("contains, next") << 2 << int(FindContains) << "AR" << "" << 4 << 1 << 5;
    QTest::newRow("not contains") << 2 << int(FindNotContains) << "a" << "" << 0 << 1 << 2;
    QTest::newRow("equal, decimal comma") << 3 << int(FindEqual) << "10,5" << "" << 0 << 1 << 3;
    QTest::newRow("greater") << 3 << int(FindGreater) << "7" << "" << 1 << 1 << 2;
    QTest::newRow("less or equal, backwards") << 3 << int(FindLessOrEqual) << "5" << "" << 7 << -1 << 6;
    QTest::newRow("between") << 3 << int(FindBetween) << "5" << "20" << 2 << 1 << 3;
    QTest::newRow("outside") << 3 << int(FindNotBetween) << "5" << "20" << 1 << 1 << 6;
    QTest::newRow("value-list text") << 1 << int(FindEqual) << "Porto" << "" << 0 << 1 << 3;
    QTest::newRow("text without entry") << 1 << int(FindEqual) << "N/D" << "" << 0 << 1 << 6;
    QTest::newRow("none: stays") << 2 << int(FindEqual) << "Zé" << "" << 2 << 1 << 0;
    QTest::newRow("match behind, forwards: stays") << 2 << int(FindEqual) << "Eva" << "" << 2 << 1 << 0;
  }

  void findMovesTheCurrentRow() {
    QFETCH(int, column);
    QFETCH(int, condition);
    QFETCH(QString, value1);
    QFETCH(QString, value2);
    QFETCH(int, start);
    QFETCH(int, direction);
    QFETCH(int, expected);
    Fixture f;
    f.grid.SortKeys().Add(3, SortDescending);
    f.grid.setRow(start > 0 ? start : 1);
    const long before = f.grid.Row();
    const bool moved = f.grid.Find(column, condition, value1, value2, start, direction);
    QCOMPARE(moved, expected != 0);
    QCOMPARE(f.grid.Row(), expected ? long(expected) : before);
  }

  void totals() {
    Fixture f;
    GridColumn& valor = f.grid.Columns().Item(3);
    valor.setAggregateFunction(AggregateSum);
    QCOMPARE(f.grid.Rows().totalText(valor), QStringLiteral("145,75"));
    valor.setAggregateFunction(AggregateAverage);
    valor.setTotalFormat(QStringLiteral("0.0"));
    QCOMPARE(f.grid.Rows().totalText(valor), QStringLiteral("20,8"));
    GridColumn& distrito = f.grid.Columns().Item(1);
    distrito.setAggregateFunction(AggregateCountDistinct);  // the empty value does not count
    QCOMPARE(f.grid.Rows().total(distrito).toInt(), 3);
    distrito.setAggregateFunction(AggregateCount);
    QCOMPARE(f.grid.Rows().total(distrito).toInt(), 6);
  }

  void clicksKeysAndEvents() {
    Fixture f;
    f.grid.resize(500, 300);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QWidget* vp = canvasOf(f.grid)->viewport();

    QSignalSpy headers(&f.grid, &GridControl::columnHeaderClicked);
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(100, 8));
    QCOMPARE(headers.count(), 1);
    QCOMPARE(headers.at(0).at(0).toInt(), 2);
    QCOMPARE(f.grid.SortKeys().Count(), 0);  // the grid leaves the sorting to the window

    QSignalSpy doubles(&f.grid, &GridControl::doubleClicked);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, cellPoint(2, 1));
    QCOMPARE(doubles.count(), 1);
    QCOMPARE(f.grid.Row(), 3L);
    QCOMPARE(f.grid.Col(), 1);

    // Key down: a handler that clears the key keeps the grid from moving.
    bool swallow = true;
    connect(&f.grid, &GridControl::keyDown, &f.grid, [&](int& key, Qt::KeyboardModifiers) {
      if (swallow && key == Qt::Key_Down) key = 0;
    });
    canvasOf(f.grid)->setFocus();
    QTest::keyClick(canvasOf(f.grid), Qt::Key_Down);
    QCOMPARE(f.grid.Row(), 3L);
    swallow = false;
    QTest::keyClick(canvasOf(f.grid), Qt::Key_Down);
    QCOMPARE(f.grid.Row(), 4L);

    // Grouping through the group-by box: told first, with the column and the kind of change.
    f.grid.Layout().setGroupByBoxVisible(true);
    QSignalSpy changing(&f.grid, &GridControl::groupChanging);
    connect(&f.grid, &GridControl::groupChanging, &f.grid, [&](int column, int action) {
      f.grid.Columns().Item(column).setVisible(action == 1);  // as the grid run window does
    });
    f.grid.UserAddGroup(1);
    QCOMPARE(changing.count(), 1);
    QCOMPARE(changing.at(0), QVariantList({1, 0}));
    QCOMPARE(f.grid.Groups().Count(), 1);
    QVERIFY(!f.grid.Columns().Item(1).Visible());
    QSignalSpy chips(&f.grid, &GridControl::groupHeaderClicked);
    QWidget* box = f.grid.findChild<QWidget*>(QStringLiteral("groupByBox"));
    QVERIFY(box->isVisible());
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(12, 10));
    QCOMPARE(chips.count(), 1);
    QCOMPARE(chips.at(0).at(0).toInt(), 1);
    f.grid.UserRemoveGroup(1);
    QCOMPARE(changing.at(1), QVariantList({1, 1}));
    QCOMPARE(f.grid.Groups().Count(), 0);
    QVERIFY(f.grid.Columns().Item(1).Visible());
  }

  void editsAreHandedBackByRow() {
    Fixture f;
    f.grid.resize(500, 300);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QAbstractScrollArea* canvas = canvasOf(f.grid);
    QSignalSpy ended(&f.grid, &GridControl::cellEditEnded);

    // Ticking a check box ends an edit at once; the row is written when the current row changes.
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, cellPoint(1, 2));
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, cellPoint(1, 4));
    QCOMPARE(ended.count(), 1);
    QCOMPARE(ended.at(0).at(0).toInt(), 4);
    QCOMPARE(f.grid.Value(4).toInt(), 1);
    QVERIFY(f.written.empty());

    // Typing into a text cell: F2, the text, Enter.
    f.grid.setCol(2);
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_F2);
    auto* editor = canvas->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("Bruno"));
    QTest::keyClicks(editor, QStringLiteral("Bruna"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(ended.count(), 2);
    QCOMPARE(f.grid.Value(2).toString(), QStringLiteral("Bruna"));

    // A number typed in the locale's form is read as a number; a text that is none is refused.
    f.grid.setCol(3);
    QSignalSpy errors(&f.grid, &GridControl::dataError);
    QTest::keyClick(canvas, Qt::Key_F2);
    editor = canvas->viewport()->findChild<QLineEdit*>();
    editor->setText(QStringLiteral("abc"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(f.grid.Value(3).toDouble(), 20.0);
    QTest::keyClick(canvas, Qt::Key_F2);
    editor = canvas->viewport()->findChild<QLineEdit*>();
    editor->setText(QStringLiteral("21,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(f.grid.Value(3), QVariant(21.5));

    QVERIFY(f.grid.MoveNext());
    QCOMPARE(f.written.size(), size_t(1));
    QCOMPARE(f.written[0].first, 1L);
    QCOMPARE(f.written[0].second, QVariantList({1, QStringLiteral("Bruna"), 21.5, 1}));
    QCOMPARE(f.grid.Rows().value(1, 2).toString(), QStringLiteral("Bruna"));

    // Esc drops the row's edits.
    f.grid.setValue(2, QStringLiteral("não fica"));
    QTest::keyClick(canvas, Qt::Key_Escape);
    QVERIFY(!f.grid.HasChanges());
    QCOMPARE(f.grid.Value(2).toString(), QStringLiteral("Carla"));
  }

  // Rows sized by the user: dragging a row's lower border sets every row's height, only where the
  // window allows it; elsewhere the press selects the row as any other.
  void rowsSizedByDragging() {
    for (const bool allowed : {false, true}) {
      Fixture f;
      f.grid.setAllowRowSizing(allowed);
      f.grid.resize(500, 300);
      f.grid.show();
      QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
      QWidget* vp = canvasOf(f.grid)->viewport();
      const QPoint border(100, 24 + 2 * 24);  // under the second row
      QMouseEvent hover(QEvent::MouseMove, QPointF(border), vp->mapToGlobal(QPointF(border)), Qt::NoButton, Qt::NoButton,
                        Qt::NoModifier);
      QApplication::sendEvent(vp, &hover);
      QCOMPARE(vp->cursor().shape(), allowed ? Qt::SplitVCursor : Qt::ArrowCursor);
      QTest::mousePress(vp, Qt::LeftButton, {}, border);
      QMouseEvent move(QEvent::MouseMove, QPointF(border + QPoint(0, 16)), vp->mapToGlobal(QPointF(border + QPoint(0, 16))),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(vp, &move);
      QTest::mouseRelease(vp, Qt::LeftButton, {}, border + QPoint(0, 16));
      QCOMPARE(f.grid.Layout().RowHeight(), allowed ? (24 + 16) * 15 : 360);
      if (!allowed) QCOMPARE(f.grid.Row(), 3L);
    }
  }

  void frozenColumnsStayInView() {
    Fixture f;
    for (int i = 1; i <= 4; ++i) f.grid.Columns().Item(i).setWidth(3000);  // 200 pixels each
    f.grid.resize(320, 200);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QAbstractScrollArea* canvas = canvasOf(f.grid);
    canvas->horizontalScrollBar()->setValue(canvas->horizontalScrollBar()->maximum());
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, QPoint(10, 36));
    QVERIFY(f.grid.Col() != 1);  // scrolled away

    f.grid.Layout().setFrozenColumns(1);
    canvas->horizontalScrollBar()->setValue(canvas->horizontalScrollBar()->maximum());
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, QPoint(10, 36));
    QCOMPARE(f.grid.Col(), 1);
    QTest::mouseClick(canvas->viewport(), Qt::LeftButton, {}, QPoint(canvas->viewport()->width() - 5, 36));
    QCOMPARE(f.grid.Col(), 4);
  }

  void cardView() {
    Fixture f;
    f.grid.Layout().setView(ViewCard);
    f.grid.Layout().setCardWidth(3000);
    f.grid.resize(500, 400);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QVERIFY(!f.grid.grab().isNull());
    // Cards of 200 pixels side by side: the second card is the second record.
    QTest::mouseClick(canvasOf(f.grid)->viewport(), Qt::LeftButton, {}, QPoint(8 + 208 + 50, 20));
    QCOMPARE(f.grid.Row(), 2L);
  }

  void aStyledGridPaints() {
    Fixture f;
    f.grid.FormatStyles().Add(QStringLiteral("VISTO")).setBackColor(RGBColor(255, 255, 0));
    f.grid.FormatStyles().Add(QStringLiteral("VER")).setBackColor(RGBColor(192, 192, 192));
    f.grid.setRowStyle([&](long r) { return f.grid.Rows().value(r, 4).toInt() == 1 ? QStringLiteral("VISTO") : QString(); });
    f.grid.setCellStyle([](long, int c) { return c == 2 ? QStringLiteral("VER") : QString(); });
    QCOMPARE(f.grid.styleFor(0, 1)->Key(), QStringLiteral("VISTO"));
    QCOMPARE(f.grid.styleFor(0, 2)->Key(), QStringLiteral("VER"));
    QVERIFY(!f.grid.styleFor(1, 1));
    f.grid.Layout().setTotalRow(TotalRowShown);
    f.grid.Layout().setRecordNavigator(true);
    f.grid.Layout().setRowHeaders(true);
    f.grid.Layout().setAllowAddNew(true);
    f.grid.GridImages().Add(Picture::FromImage(QImage(8, 8, QImage::Format_ARGB32)));
    f.grid.Columns().Item(1).setColumnType(ColumnTypeImageText);
    f.grid.resize(500, 300);
    f.grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.grid));
    QVERIFY(!f.grid.grab().isNull());
  }
};

QX_TEST_MAIN(TestGridControl)
#include "tst_GridControl.moc"
