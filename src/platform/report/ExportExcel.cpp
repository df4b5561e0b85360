#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <xlsxwriter.h>

#include "platform/report/Export.h"
#include "platform/report/ExportCommon.h"
#include "platform/vb/Conversions.h"

namespace qx::report {

namespace {

constexpr double kColumnTolerance = 90;  // twips: texts starting this close share a column
constexpr double kRowTolerance = 60;     // twips: texts whose tops are this close share a row
constexpr double kTwipsPerCharacter = 105;

QList<double> clusters(QList<double> values, double tolerance) {
  std::sort(values.begin(), values.end());
  QList<double> starts;
  for (double v : values)
    if (starts.isEmpty() || v - starts.last() > tolerance) starts << v;
  return starts;
}

int clusterOf(const QList<double>& starts, double v) {
  int i = int(std::upper_bound(starts.begin(), starts.end(), v) - starts.begin()) - 1;
  return qMax(0, i);
}

// A text that reads whole as a number in the user's settings, and the decimals it shows.
bool readNumber(const QString& text, double& value, int& decimals, bool& grouped) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t.startsWith(QLatin1Char('&')) || !qx::vb::IsNumeric(t)) return false;
  value = qx::vb::CDbl(t);
  const int point = int(t.lastIndexOf(qx::vb::DecimalSeparator()));
  decimals = point < 0 ? 0 : int(t.size()) - point - 1;
  grouped = t.contains(qx::vb::GroupSeparator());
  return true;
}

} // namespace

void ExcelExport::Export(const PageCollection& pages) {
  if (m_fileName.trimmed().isEmpty()) writeFailed(m_fileName, QStringLiteral("falta o nome do ficheiro"));
  if (!QFileInfo(QFileInfo(m_fileName).absolutePath()).isDir()) writeFailed(m_fileName, QStringLiteral("a pasta não existe"));
  const QList<TextRun> runs = textRuns(pages);
  QList<double> offsets;  // top of each page in one long sheet
  double offset = 0;
  for (int p = 0; p < pages.Count(); ++p) {
    offsets << offset;
    offset += pages.Item(p).Height();
  }
  QList<double> xs, ys;
  for (const TextRun& r : runs) {
    xs << r.rect.left();
    ys << offsets[r.page] + r.rect.top();
  }
  const QList<double> cols = clusters(xs, kColumnTolerance);
  const QList<double> rows = clusters(ys, kRowTolerance);

  const QString tmp = temporaryPathFor(m_fileName);
  lxw_workbook* wb = workbook_new(QFile::encodeName(tmp).constData());
  if (!wb) writeFailed(m_fileName);
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Folha1");
  QHash<QString, lxw_format*> formats;
  auto format = [&](const PageItem* it, const QString& numFormat) {
    const QString key = QStringLiteral("%1%2%3|%4|%5").arg(int(it->font.Bold)).arg(int(it->font.Italic)).arg(it->align)
                            .arg(numFormat).arg(int(it->lines.size() > 1));
    auto f = formats.find(key);
    if (f != formats.end()) return f.value();
    lxw_format* fmt = workbook_add_format(wb);
    if (it->font.Bold) format_set_bold(fmt);
    if (it->font.Italic) format_set_italic(fmt);
    if (it->align == 1) format_set_align(fmt, LXW_ALIGN_RIGHT);
    else if (it->align == 2) format_set_align(fmt, LXW_ALIGN_CENTER);
    if (it->lines.size() > 1) format_set_text_wrap(fmt);
    if (!numFormat.isEmpty()) format_set_num_format(fmt, numFormat.toUtf8().constData());
    formats.insert(key, fmt);
    return fmt;
  };

  // Cells: texts that fall on the same cell are joined with a blank.
  QHash<QPair<int, int>, QPair<QString, const PageItem*>> cells;
  QList<QPair<int, int>> order;
  for (const TextRun& r : runs) {
    const QPair<int, int> at(clusterOf(rows, offsets[r.page] + r.rect.top()), clusterOf(cols, r.rect.left()));
    auto it = cells.find(at);
    if (it == cells.end()) {
      cells.insert(at, {r.text, r.item});
      order << at;
    } else {
      it.value().first += QLatin1Char(' ') + r.text;
    }
  }
  QList<double> widest(cols.size(), 0);
  for (const TextRun& r : runs) {
    const int c = clusterOf(cols, r.rect.left());
    widest[c] = qMax(widest[c], r.rect.width());
  }
  for (int c = 0; c < cols.size(); ++c) {
    const double span = c + 1 < cols.size() ? cols[c + 1] - cols[c] : widest[c];
    worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), qBound(2.0, span / kTwipsPerCharacter, 100.0), nullptr);
  }
  for (const auto& at : order) {
    const auto& cell = cells.value(at);
    double value = 0;
    int decimals = 0;
    bool grouped = false;
    if (m_numericFormat != 0 && readNumber(cell.first, value, decimals, grouped)) {
      QString mask = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
      if (decimals > 0) mask += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
      worksheet_write_number(ws, lxw_row_t(at.first), lxw_col_t(at.second), value, format(cell.second, mask));
    } else {
      worksheet_write_string(ws, lxw_row_t(at.first), lxw_col_t(at.second), cell.first.toUtf8().constData(),
                             format(cell.second, QString()));
    }
  }
  const lxw_error rc = workbook_close(wb);
  if (rc != LXW_NO_ERROR) {
    QFile::remove(tmp);
    writeFailed(m_fileName, QString::fromUtf8(lxw_strerror(rc)));
  }
  commitFile(tmp, m_fileName);
}

} // namespace qx::report
