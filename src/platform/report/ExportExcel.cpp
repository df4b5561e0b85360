#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include <xlsxwriter.h>

#include "platform/report/Export.h"
#include "platform/report/ExportCommon.h"
#include "platform/vb/Conversions.h"

namespace qx::report {

namespace {

constexpr double kColumnTolerance = 90;  // twips: texts starting this close share a column
constexpr double kRowTolerance = 60;     // twips: texts whose tops are this close share a row
constexpr double kTwipsPerCharacter = 105;

// Where clusters of values start: a value more than `tolerance` past the start of the cluster
// before it starts a new one.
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
  if (t.isEmpty() || t.startsWith(QLatin1Char('&')) || !qx::vb::TryCDbl(t, value)) return false;
  const int point = int(t.lastIndexOf(qx::vb::DecimalSeparator()));
  decimals = point < 0 ? 0 : int(t.size()) - point - 1;
  grouped = t.contains(qx::vb::GroupSeparator());
  return true;
}

// UTF-8 of a text into a buffer kept for the next one, as QString::toUtf8 writes it.
const char* utf8(const QString& text, std::string& out) {
  out.clear();
  const qsizetype n = text.size();
  const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = s[i];
    if (c < 0x80) {
      out += char(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      out += '?';  // as QString::toUtf8 writes it
      continue;
    }
    if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
    }
    out += char(0x80 | (c & 0x3F));
  }
  return out.c_str();
}

// What a cell's format depends on.
struct CellStyle {
  bool bold = false, italic = false, wrap = false;
  int align = 0;
};

// A text of a page as the sheet takes it.
struct PageText {
  const QRectF& rect;
  QStringView text;
  CellStyle style;
};

// Every text of the page that is not blank, in placing order.
template <typename F>
void forEachText(const Page& page, F&& f) {
  for (qsizetype i = 0; i < page.itemCount(); ++i) {
    if (page.kindAt(i) != PageItem::Text) continue;
    const QStringView text = page.textAt(i);
    if (text.trimmed().isEmpty()) continue;
    const ItemStyle& st = page.styleAt(i);
    f(PageText{page.rectAt(i), text, {st.font.Bold, st.font.Italic, page.lineCountAt(i) > 1, st.align}});
  }
}

} // namespace

// The sheet is written row by row in libxlsxwriter's constant-memory mode: a first reading of the
// pages finds the columns and the rows (texts whose tops lie close together share a row, pages one
// under the other), a second one fills the cells of each page and writes every row that no later
// page can reach. So the export holds one page of cells at a time, whatever the length of the
// report.
void ExcelExport::Export(const PageCollection& pages) {
  if (m_fileName.trimmed().isEmpty()) writeFailed(m_fileName, QStringLiteral("falta o nome do ficheiro"));
  if (!QFileInfo(QFileInfo(m_fileName).absolutePath()).isDir()) writeFailed(m_fileName, QStringLiteral("a pasta não existe"));

  // First reading: where the texts start (across) with the widest text at each start, the tops of
  // the texts (down, in one long sheet), and the highest top of every page.
  const int pageCount = pages.Count();
  QHash<double, double> widthAt;  // left edge -> widest text starting there
  std::vector<double> tops;
  std::vector<double> firstTop(size_t(pageCount), std::numeric_limits<double>::infinity());
  std::vector<double> pageTop(size_t(pageCount), 0);
  double offset = 0;
  for (int p = 0; p < pageCount; ++p) {
    const Page& page = pages.Item(p);
    pageTop[size_t(p)] = offset;
    const size_t before = tops.size();
    forEachText(page, [&](const PageText& it) {
      double& w = widthAt[it.rect.left()];
      w = qMax(w, it.rect.width());
      const double y = offset + it.rect.top();
      tops.push_back(y);
      firstTop[size_t(p)] = qMin(firstTop[size_t(p)], y);
    });
    offset += page.Height();
    // one of each top per page is enough to find the rows
    const auto pageStart = tops.begin() + std::ptrdiff_t(before);
    std::sort(pageStart, tops.end());
    tops.erase(std::unique(pageStart, tops.end()), tops.end());
  }
  QList<double> xs = widthAt.keys();
  const QList<double> cols = clusters(xs, kColumnTolerance);
  const QList<double> rows = clusters(QList<double>(tops.begin(), tops.end()), kRowTolerance);
  std::vector<double>().swap(tops);
  // the highest top any page from p on reaches: rows above it are complete once page p - 1 is done
  std::vector<double> laterTop(size_t(pageCount) + 1, std::numeric_limits<double>::infinity());
  for (int p = pageCount - 1; p >= 0; --p) laterTop[size_t(p)] = qMin(laterTop[size_t(p) + 1], firstTop[size_t(p)]);

  const QString tmp = temporaryPathFor(m_fileName);
  const QByteArray tmpName = QFile::encodeName(tmp);
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* wb = workbook_new_opt(tmpName.constData(), &options);
  if (!wb) writeFailed(m_fileName);
  lxw_worksheet* ws = workbook_add_worksheet(wb, "Folha1");

  QList<double> widest(cols.size(), 0);
  for (auto it = widthAt.cbegin(); it != widthAt.cend(); ++it) {
    const int c = clusterOf(cols, it.key());
    widest[c] = qMax(widest[c], it.value());
  }
  for (int c = 0; c < cols.size(); ++c) {
    const double span = c + 1 < cols.size() ? cols[c + 1] - cols[c] : widest[c];
    worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), qBound(2.0, span / kTwipsPerCharacter, 100.0), nullptr);
  }

  // Formats by what they hold: bold, italic, alignment, wrapping and the number mask (grouped or
  // not, and its decimals), found by a number made of them.
  QHash<quint64, lxw_format*> formats;
  auto format = [&](const CellStyle& st, bool number, bool grouped, int decimals) {
    const quint64 key = (quint64(quint32(st.align)) << 32) | (quint64(quint32(decimals) & 0x3FFFFFF) << 6) |
                        (quint64(grouped) << 4) | (quint64(number) << 3) | (quint64(st.wrap) << 2) |
                        (quint64(st.italic) << 1) | quint64(st.bold);
    auto f = formats.constFind(key);
    if (f != formats.cend()) return f.value();
    lxw_format* fmt = workbook_add_format(wb);
    if (st.bold) format_set_bold(fmt);
    if (st.italic) format_set_italic(fmt);
    if (st.align == 1) format_set_align(fmt, LXW_ALIGN_RIGHT);
    else if (st.align == 2) format_set_align(fmt, LXW_ALIGN_CENTER);
    if (st.wrap) format_set_text_wrap(fmt);
    if (number) {
      QString mask = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
      if (decimals > 0) mask += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
      format_set_num_format(fmt, mask.toUtf8().constData());
    }
    formats.insert(key, fmt);
    return fmt;
  };

  // Cells of the rows still open: texts that fall on the same cell are joined with a blank.
  struct Cell {
    quint64 at;  // row << 16 | column
    QString text;
    CellStyle style;
  };
  std::vector<Cell> open;
  QHash<quint64, size_t> openAt;
  std::string buffer;
  auto flush = [&](int belowRow) {
    auto done = std::partition(open.begin(), open.end(), [&](const Cell& c) { return int(c.at >> 16) >= belowRow; });
    std::sort(done, open.end(), [](const Cell& a, const Cell& b) { return a.at < b.at; });
    for (auto c = done; c != open.end(); ++c) {
      const lxw_row_t row = lxw_row_t(c->at >> 16);
      const lxw_col_t col = lxw_col_t(c->at & 0xFFFF);
      double value = 0;
      int decimals = 0;
      bool grouped = false;
      if (m_numericFormat != 0 && readNumber(c->text, value, decimals, grouped))
        worksheet_write_number(ws, row, col, value, format(c->style, true, grouped, decimals));
      else
        worksheet_write_string(ws, row, col, utf8(c->text, buffer), format(c->style, false, false, 0));
    }
    open.erase(done, open.end());
    openAt.clear();
    for (size_t i = 0; i < open.size(); ++i) openAt.insert(open[i].at, i);
  };

  for (int p = 0; p < pageCount; ++p) {
    const double top = pageTop[size_t(p)];
    forEachText(pages.Item(p), [&](const PageText& it) {
      const quint64 at = (quint64(clusterOf(rows, top + it.rect.top())) << 16) | quint64(clusterOf(cols, it.rect.left()));
      const auto found = openAt.constFind(at);
      if (found == openAt.cend()) {
        openAt.insert(at, open.size());
        open.push_back({at, it.text.toString(), it.style});
      } else {
        Cell& c = open[found.value()];
        c.text += QLatin1Char(' ');
        c.text += it.text;
      }
    });
    const double next = laterTop[size_t(p) + 1];
    flush(std::isinf(next) ? std::numeric_limits<int>::max() : clusterOf(rows, next));
  }
  flush(std::numeric_limits<int>::max());

  const lxw_error rc = workbook_close(wb);
  if (rc != LXW_NO_ERROR) {
    QFile::remove(tmp);
    writeFailed(m_fileName, QString::fromUtf8(lxw_strerror(rc)));
  }
  commitFile(tmp, m_fileName);
}

} // namespace qx::report
