#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QLocale>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include <xlsxwriter.h>

#include "platform/report/Export.h"
#include "platform/report/ExportCommon.h"
#include "platform/report/TextLayout.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/LazyLibrary.h"

namespace qx::report {

namespace {

// The workbook library's functions, from the library opened at the first workbook.
#define QX_XLSXWRITER(X)                                                                                      \
  X(workbook_new_opt) X(workbook_add_worksheet) X(worksheet_set_column) X(workbook_add_format)                \
  X(format_set_bold) X(format_set_italic) X(format_set_align) X(format_set_text_wrap) X(format_set_num_format) \
  X(worksheet_write_boolean) X(worksheet_write_string) X(worksheet_write_number) X(worksheet_write_datetime)    \
  X(workbook_close) X(lxw_strerror)
struct LibXlsx {
  QX_XLSXWRITER(QX_LAZY_FUNCTION)
  QString error;  // why the library could not be used; empty when it can
};

const LibXlsx& libxlsx() {
  static const LibXlsx lib = qx::vb::LoadFunctions<LibXlsx>(QStringLiteral(QX_XLSXWRITER_FILE), [](qx::vb::LazyLibrary& library, LibXlsx& table) {
    return true QX_XLSXWRITER(QX_LAZY_RESOLVE);
  });
  return lib;
}

constexpr double kColumnTolerance = 90;  // twips: edges this close are one column's edge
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

// A text that reads whole as a number the way the report writes numbers: a sign, the integer
// digits (no leading zero but a lone one) with group separators every three of them or none, a
// decimal separator and digits. A code ("00123", "1E3", "2D5", "1.2.3", "A-17") is no number.
// `dec` and `grp`: the user's separators.
bool readNumber(QStringView text, QChar dec, QChar grp, double& value, int& decimals, bool& grouped) {
  const QStringView t = text.trimmed();
  char plain[64];
  int n = 0;
  qsizetype i = 0;
  if (t.startsWith(QLatin1Char('-'))) {
    plain[n++] = '-';
    ++i;
  }
  int digits = 0, groupDigits = -1;  // digits of the integer part; of its group being read (-1: no group yet)
  grouped = false;
  for (; i < t.size() && t[i] != dec; ++i) {
    const QChar c = t[i];
    if (c == grp) {
      if (digits == 0 || (groupDigits >= 0 && groupDigits != 3) || (groupDigits < 0 && digits > 3)) return false;
      grouped = true;
      groupDigits = 0;
      continue;
    }
    if (c < QLatin1Char('0') || c > QLatin1Char('9') || n >= 60) return false;
    if (c == QLatin1Char('0') && digits == 0 && i + 1 < t.size() && t[i + 1] != dec) return false;  // a leading zero
    ++digits;
    if (groupDigits >= 0) ++groupDigits;
    plain[n++] = char(c.unicode());
  }
  if (digits == 0 || (groupDigits >= 0 && groupDigits != 3)) return false;
  decimals = 0;
  if (i < t.size()) {
    plain[n++] = '.';
    for (++i; i < t.size(); ++i, ++decimals) {
      if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9') || n >= 63) return false;
      plain[n++] = char(t[i].unicode());
    }
    if (decimals == 0) return false;
  }
  return std::from_chars(plain, plain + n, value).ec == std::errc();
}

// A field's output format that shows a number (digits' placeholders, no date or time parts).
bool isNumberFormat(const QString& f) {
  if (!f.contains(QLatin1Char('0')) && !f.contains(QLatin1Char('#'))) return false;
  bool quoted = false;
  for (QChar c : f) {
    if (c == QLatin1Char('"')) quoted = !quoted;
    else if (!quoted && QStringLiteral("dmyhnsDMYHNS").contains(c)) return false;
  }
  return true;
}

// The ways a field's output format lets a text read as a date (a date without a time): as Qt's
// formats and the sheet's, one each for the field's own format, the report's usual "dd-MM-yyyy" and
// "dd/MM/yyyy" for a field without one, none for a format with a time or a quoted part.
struct DateFormats {
  QStringList qt, sheet;
  explicit DateFormats(const QString& format) {
    if (!format.isEmpty()) {
      if (format.contains(QLatin1Char('h'), Qt::CaseInsensitive) || format.contains(QLatin1Char('n'), Qt::CaseInsensitive) ||
          format.contains(QLatin1Char('s'), Qt::CaseInsensitive) || format.contains(QLatin1Char('"')) ||
          !format.contains(QLatin1Char('d'), Qt::CaseInsensitive) || !format.contains(QLatin1Char('y'), Qt::CaseInsensitive))
        return;
      QString f = format.toLower();
      f.replace(QLatin1Char('m'), QLatin1Char('M'));
      qt << f;
    } else {
      qt << QStringLiteral("dd-MM-yyyy") << QStringLiteral("dd/MM/yyyy");
    }
    for (const QString& f : qt) sheet << f.toLower();
  }
};

// Whether a text can be a date as the report writes them (the first test, before the formats).
bool mayBeDate(QStringView text) {
  const QStringView t = text.trimmed();
  return t.size() >= 6 && t.size() <= 10 && t[0].isDigit();
}

// A text that reads whole as a date in one of the formats; which one (-1: none).
int readDate(QStringView text, const DateFormats& formats, QDate& date) {
  const QStringView t = text.trimmed();
  if (!mayBeDate(t)) return -1;
  for (int k = 0; k < formats.qt.size(); ++k) {
    const QString& qt = formats.qt[k];
    // day, month and year of two, two and four digits read directly; other formats by QDate
    if (qt.size() == 10 && qt.startsWith(QLatin1String("dd")) && QStringView(qt).mid(3, 2) == QLatin1String("MM") &&
        QStringView(qt).mid(6) == QLatin1String("yyyy") && qt[2] == qt[5] && !qt[2].isLetter()) {
      if (t.size() != 10 || t[2] != qt[2] || t[5] != qt[2]) continue;
      auto digitsAt = [&](int at, int count) {
        int v = 0;
        for (int i = at; i < at + count; ++i) {
          if (!t[i].isDigit()) return -1;
          v = v * 10 + t[i].digitValue();
        }
        return v;
      };
      const int day = digitsAt(0, 2), month = digitsAt(3, 2), year = digitsAt(6, 4);
      if (day < 0 || month < 0 || year < 0 || !QDate::isValid(year, month, day)) continue;
      date = QDate(year, month, day);
      return k;
    }
    const QString whole = t.toString();
    const QDate d = QDate::fromString(whole, qt);
    if (d.isValid() && d.toString(qt) == whole) {
      date = d;
      return k;
    }
  }
  return -1;
}

// UTF-8 of a text into a buffer kept for the next one, as QString::toUtf8 writes it.
const char* utf8(const QString& text, std::string& buffer) {
  const qsizetype n = text.size();
  buffer.resize(size_t(n) * 3 + 1);  // a UTF-16 unit is at most three bytes, a pair four
  char* out = buffer.data();
  const char16_t* s = reinterpret_cast<const char16_t*>(text.utf16());
  for (qsizetype i = 0; i < n; ++i) {
    char32_t c = s[i];
    if (c < 0x80) {
      *out++ = char(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      *out++ = '?';  // as QString::toUtf8 writes it
      continue;
    }
    if (c < 0x800) {
      *out++ = char(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
      *out++ = char(0xE0 | (c >> 12));
      *out++ = char(0x80 | ((c >> 6) & 0x3F));
    } else {
      *out++ = char(0xF0 | (c >> 18));
      *out++ = char(0x80 | ((c >> 12) & 0x3F));
      *out++ = char(0x80 | ((c >> 6) & 0x3F));
    }
    *out++ = char(0x80 | (c & 0x3F));
  }
  *out = '\0';
  return buffer.data();
}

// What a cell's format depends on.
struct CellStyle {
  bool bold = false, italic = false, wrap = false;
  int align = 0;
};

// A text of a page as the sheet takes it: what the page shows of it, the frame it keeps to by its
// alignment, the field's output format; or a check box.
struct PageText {
  const QRectF& frame;
  QStringView text;
  CellStyle style;
  const QString& format;
  int check;  // a check box: 1 empty, 2 ticked
  int longest;  // characters of its longest line
  bool continued;  // the lines of a text that a page break cut, after those on the page before
  quint32 styleIndex;
  // the edge it keeps to: its left edge, right edge or middle
  double edge() const { return style.align == 1 ? frame.right() : style.align == 2 ? frame.center().x() : frame.left(); }
};

// A text's control on a page: its look and its frame across. The rest of a text that a page break
// cut has the same as the lines before it on the page before.
struct TextKey {
  quint32 style;
  double left, width;
  bool operator==(const TextKey&) const = default;
};
size_t qHash(const TextKey& k, size_t seed = 0) { return qHashMulti(seed, k.style, k.left, k.width); }
TextKey keyOf(const PageText& t) { return {t.styleIndex, t.frame.left(), t.frame.width()}; }

bool carriesTextOn(const Page& page) {
  for (qsizetype i = 0; i < page.itemCount(); ++i)
    if (page.continuedAt(i)) return true;
  return false;
}

// Whether a text shows nothing (blanks and line breaks alone).
bool blank(QStringView text) {
  for (QChar c : text)
    if (!c.isSpace()) return false;
  return true;
}

// Every text of the page that shows something, and every check box, in placing order. A text is
// taken as the page shows it: lines and characters its frame clips are left out (`measured`; else
// as it stands, for where it lies and how long its lines are).
template <typename F>
void forEachText(const Page& page, F&& f, bool measured = true) {
  static const QString none;
  QString shown;
  for (qsizetype i = 0; i < page.itemCount(); ++i) {
    const ItemStyle& st = page.styleAt(i);
    const QRectF& rect = page.rectAt(i);
    if (page.kindAt(i) == PageItem::Box && st.check != 0) {
      f(PageText{rect, st.check == 2 ? QStringView(u"X") : QStringView(), {false, false, false, 0}, none, st.check, 1, false,
                 page.styleIndexAt(i)});
      continue;
    }
    if (page.kindAt(i) != PageItem::Text) continue;
    QStringView text = page.textAt(i);
    if (blank(text)) continue;
    const int align = st.align == 1 || st.align == 2 ? st.align : 0;
    const int lines = int(page.lineCountAt(i));
    int longest = 0;
    if (!measured) {
      for (qsizetype at = 0;;) {
        const qsizetype lf = text.indexOf(QLatin1Char('\n'), at);
        longest = qMax(longest, int((lf < 0 ? text.size() : lf) - at));
        if (lf < 0) break;
        at = lf + 1;
      }
      f(PageText{rect, text, {st.font.Bold, st.font.Italic, lines > 1, align}, st.format, 0, longest, page.continuedAt(i),
                 page.styleIndexAt(i)});
      continue;
    }
    // whole when every line stands inside the frame (what the printout checks before it clips)
    const FontMeasure& fm = FontMeasure::of(st.font);
    bool whole = st.angle % 3600 != 0;
    if (!whole) {
      const double lh = fm.lineHeight(), blockH = lh * lines;
      double y = rect.top();
      if (st.valign == 1) y += (rect.height() - blockH) / 2;
      else if (st.valign == 2) y += rect.height() - blockH;
      whole = y >= rect.top() - 0.01 && y + blockH <= rect.bottom() + 1;
    }
    for (qsizetype at = 0; whole || st.angle % 3600 != 0;) {
      const qsizetype lf = text.indexOf(QLatin1Char('\n'), at);
      const QStringView line = text.mid(at, lf < 0 ? text.size() - at : lf - at);
      longest = qMax(longest, int(line.size()));
      if (st.angle % 3600 == 0) {
        const double w = fm.width(line);
        double x = rect.left();
        if (st.align == 1) x = rect.right() - w;
        else if (st.align == 2) x = rect.left() + (rect.width() - w) / 2;
        whole = x >= rect.left() - 0.01 && x + w <= rect.right() + 1;
      }
      if (lf < 0) break;
      at = lf + 1;
    }
    int shownCount = lines;
    if (!whole) {
      const QList<ShownLine> parts = shownLines(text, fm, rect, st.align, st.valign);
      shown.clear();
      longest = 0;
      for (const ShownLine& l : parts) {
        if (!shown.isEmpty()) shown += QLatin1Char('\n');
        shown += l.text;
        longest = qMax(longest, int(l.text.size()));
      }
      if (shown.trimmed().isEmpty()) continue;
      text = shown;
      shownCount = int(parts.size());
    }
    f(PageText{rect, text, {st.font.Bold, st.font.Italic, shownCount > 1, align}, st.format, 0, longest, page.continuedAt(i),
               page.styleIndexAt(i)});
  }
}

// The columns of the sheet: every frame's left and right edges cut the width of the pages into
// slices; a text goes into the slice that starts at its left edge (left-aligned), ends at its right
// edge (right-aligned) or holds its middle (centred), so what lines up on the page lines up in the
// sheet. Slices nothing goes into are left out. A text whose frame spans other columns in use (a
// title over the whole page) runs over them in the sheet and widens none.
class SheetColumns {
public:
  void addFrame(const QRectF& frame) {
    // the frames of a list repeat row after row: those of the last rows are known
    const std::pair<double, double> edges{frame.left(), frame.right()};
    if (std::find(m_recent.begin(), m_recent.end(), edges) != m_recent.end()) return;
    m_recent[m_next++ % m_recent.size()] = edges;
    m_edges.insert(edges.first);
    m_edges.insert(edges.second);
  }
  void cut() {
    m_cuts = clusters(QList<double>(m_edges.begin(), m_edges.end()), kColumnTolerance);
    m_edges.clear();
    m_sheetColumn.assign(size_t(m_cuts.size()), -1);
  }
  int slice(const PageText& t) const {
    const int k = clusterOf(m_cuts, t.edge());
    return t.style.align == 1 ? qMax(0, k - 1) : k;
  }
  void use(const PageText& t) {
    const int k = slice(t);
    m_used.insert(k);
    // the slices its frame covers, from the one its left edge starts to the one its right edge ends
    const int first = clusterOf(m_cuts, t.frame.left()), last = qMax(first, clusterOf(m_cuts, t.frame.right()) - 1);
    int& l = m_longest[{k, (quint64(quint32(qMin(first, k))) << 32) | quint32(qMax(last, k))}];
    l = qMax(l, t.longest);
  }
  // Numbers the slices in use from 0, and the width of each (in characters): the room to the next
  // one used, at least what it holds.
  QList<double> number() {
    QList<int> used(m_used.begin(), m_used.end());
    std::sort(used.begin(), used.end());
    // what each column holds, of the texts that keep within it
    QHash<int, int> longest;
    for (auto it = m_longest.cbegin(); it != m_longest.cend(); ++it) {
      const int k = it.key().first, first = int(it.key().second >> 32), last = int(it.key().second & 0xFFFFFFFF);
      const bool spans = std::any_of(used.begin(), used.end(), [&](int u) { return u != k && u >= first && u <= last; });
      if (!spans) longest[k] = qMax(longest.value(k), it.value());
    }
    QList<double> widths;
    for (int j = 0; j < used.size(); ++j) {
      m_sheetColumn[size_t(used[j])] = j;
      const double span = j + 1 < used.size() ? m_cuts[used[j + 1]] - m_cuts[used[j]] : 0;
      widths << qBound(2.0, std::max(span / kTwipsPerCharacter, longest.value(used[j]) * 1.15 + 1), 100.0);
    }
    return widths;
  }
  int column(const PageText& t) const { return m_sheetColumn[size_t(slice(t))]; }

private:
  QSet<double> m_edges;  // distinct edges: a long report has few
  // the edges of the frames added last (none at first)
  std::array<std::pair<double, double>, 16> m_recent = [] {
    std::array<std::pair<double, double>, 16> none;
    none.fill({qQNaN(), qQNaN()});
    return none;
  }();
  size_t m_next = 0;
  QList<double> m_cuts;
  QSet<int> m_used;
  QHash<std::pair<int, quint64>, int> m_longest;  // by the text's slice and the slices its frame covers
  std::vector<int> m_sheetColumn;
};

} // namespace

// The sheet is written row by row in libxlsxwriter's constant-memory mode: a first reading of the
// pages finds the columns and the rows (texts whose tops lie close together share a row, pages one
// under the other), a second one the columns in use and their widths, a third fills the cells of
// each page and writes every row that no later page can reach. So the export holds one page of
// cells at a time (two where a page break cut a text), whatever the length of the report.
// A report row is one sheet row: the lines of a text that a page break cut go into the cell of the
// lines before them, which wraps.
void ExcelExport::Export(const PageCollection& pages) {
  if (m_fileName.trimmed().isEmpty()) writeFailed(m_fileName, QStringLiteral("falta o nome do ficheiro"));
  if (!QFileInfo(QFileInfo(m_fileName).absolutePath()).isDir()) writeFailed(m_fileName, QStringLiteral("a pasta não existe"));

  // First reading: the frames' edges (across), the tops of the texts (down, in one long sheet),
  // and the highest top of every page.
  const int pageCount = pages.Count();
  SheetColumns columns;
  std::vector<double> tops;
  std::vector<double> firstTop(size_t(pageCount), std::numeric_limits<double>::infinity());
  std::vector<double> pageTop(size_t(pageCount), 0);
  // the pages that carry on texts cut at the end of the page before them: those texts make no rows
  std::vector<char> carriesOn(size_t(pageCount), 0);
  QSet<TextKey> keysBefore;
  double offset = 0;
  for (int p = 0; p < pageCount; ++p) {
    const Page& page = pages.Item(p);
    pageTop[size_t(p)] = offset;
    const size_t before = tops.size();
    keysBefore.clear();
    if (p > 0 && carriesTextOn(page))
      forEachText(pages.Item(p - 1), [&](const PageText& it) { keysBefore.insert(keyOf(it)); }, false);
    forEachText(page, [&](const PageText& it) {
      columns.addFrame(it.frame);
      if (it.continued && keysBefore.contains(keyOf(it))) {
        carriesOn[size_t(p)] = 1;
        return;
      }
      const double y = offset + it.frame.top();
      tops.push_back(y);
      firstTop[size_t(p)] = qMin(firstTop[size_t(p)], y);
    }, false);
    offset += page.Height();
    // one of each top per page is enough to find the rows
    const auto pageStart = tops.begin() + std::ptrdiff_t(before);
    std::sort(pageStart, tops.end());
    tops.erase(std::unique(pageStart, tops.end()), tops.end());
  }
  columns.cut();
  const QList<double> rows = clusters(QList<double>(tops.begin(), tops.end()), kRowTolerance);
  std::vector<double>().swap(tops);
  // the highest top any page from p on reaches: rows above it are complete once page p - 1 is done
  std::vector<double> laterTop(size_t(pageCount) + 1, std::numeric_limits<double>::infinity());
  for (int p = pageCount - 1; p >= 0; --p) laterTop[size_t(p)] = qMin(laterTop[size_t(p) + 1], firstTop[size_t(p)]);
  // Second reading: the columns in use and what they hold.
  for (int p = 0; p < pageCount; ++p) forEachText(pages.Item(p), [&](const PageText& it) { columns.use(it); }, false);
  const QList<double> widths = columns.number();

  const QString tmp = temporaryPathFor(m_fileName);
  const QByteArray tmpName = QFile::encodeName(tmp);
  const LibXlsx& lib = libxlsx();
  if (!lib.error.isEmpty()) writeFailed(m_fileName, lib.error);
  lxw_workbook_options options{};
  options.constant_memory = LXW_TRUE;
  lxw_workbook* wb = lib.workbook_new_opt(tmpName.constData(), &options);
  if (!wb) writeFailed(m_fileName);
  lxw_worksheet* ws = lib.workbook_add_worksheet(wb, "Folha1");
  for (int c = 0; c < widths.size(); ++c) lib.worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);

  // Formats by what they hold (bold, italic, alignment, wrapping, the number format), each made
  // once: libxlsxwriter places the first of formats that hold the same in the workbook once, and
  // looks every other one up again for each cell it is given to. The plain one is the workbook's
  // own (none given). A cell finds its format by a number made of its style and of its number's
  // mask (grouped or not, its decimals), and of a field's own format for its numbers and dates.
  QHash<QByteArray, lxw_format*> made;  // by what they hold
  QHash<quint64, lxw_format*> formats;
  QHash<std::pair<quint64, const QChar*>, lxw_format*> ownFormats;  // by the field's format text
  auto format = [&](const CellStyle& st, bool number, bool grouped, int decimals, const QString* own = nullptr) {
    const quint64 key = (quint64(quint32(st.align)) << 32) | (quint64(quint32(decimals) & 0x3FFFFFF) << 6) |
                        (quint64(grouped) << 4) | (quint64(number) << 3) | (quint64(st.wrap) << 2) |
                        (quint64(st.italic) << 1) | quint64(st.bold);
    if (own && !own->isEmpty()) {
      if (auto f = ownFormats.constFind({key, own->constData()}); f != ownFormats.cend()) return f.value();
    } else if (auto f = formats.constFind(key); f != formats.cend()) {
      return f.value();
    }
    QByteArray mask;
    if (own && !own->isEmpty() && (!number || isNumberFormat(*own))) {
      mask = own->toUtf8();
    } else if (number) {
      mask = grouped ? QByteArrayLiteral("#,##0") : QByteArrayLiteral("0");
      if (decimals > 0) mask += '.' + QByteArray(decimals, '0');
    }
    const QByteArray holds = QByteArray::number(key & 0xFFFFFFFF00000007ULL) + '|' + mask;
    auto fmt = made.find(holds);
    if (fmt == made.end()) {
      lxw_format* f = nullptr;
      if (st.bold || st.italic || st.align == 1 || st.align == 2 || st.wrap || !mask.isEmpty()) {
        f = lib.workbook_add_format(wb);
        if (st.bold) lib.format_set_bold(f);
        if (st.italic) lib.format_set_italic(f);
        if (st.align == 1) lib.format_set_align(f, LXW_ALIGN_RIGHT);
        else if (st.align == 2) lib.format_set_align(f, LXW_ALIGN_CENTER);
        if (st.wrap) lib.format_set_text_wrap(f);
        if (!mask.isEmpty()) lib.format_set_num_format(f, mask.constData());
      }
      fmt = made.insert(holds, f);
    }
    if (own && !own->isEmpty()) ownFormats.insert({key, own->constData()}, fmt.value());
    else formats.insert(key, fmt.value());
    return fmt.value();
  };

  // Cells of the rows still open: texts that fall on the same cell are joined with a blank.
  struct Cell {
    quint64 at;  // row << 16 | column
    QString text;
    CellStyle style;
    QString format;
    int check = 0;
  };
  std::vector<Cell> open;
  // Where each open cell is in `open`, by its row and column: each row's slots, one per column, by
  // the row (the row of the last text at hand: a row's texts come one after another).
  const quint64 columnCount = quint64(qMax<qsizetype>(1, widths.size()));
  QHash<quint64, size_t> rowSlots;  // row -> its first slot
  std::vector<qint64> cellSlots;    // an index into `open`, -1 for none
  quint64 slotsRow = ~quint64(0);
  size_t slotsBase = 0;
  auto openAt = [&](quint64 at) -> qint64& {
    if (at >> 16 != slotsRow) {
      slotsRow = at >> 16;
      auto it = rowSlots.constFind(slotsRow);
      if (it == rowSlots.cend()) {
        it = rowSlots.insert(slotsRow, cellSlots.size());
        cellSlots.resize(cellSlots.size() + columnCount, -1);
      }
      slotsBase = it.value();
    }
    return cellSlots[slotsBase + (at & 0xFFFF)];
  };
  std::string buffer;
  const QChar dec = qx::vb::DecimalSeparator(), grp = qx::vb::GroupSeparator();
  // the ways each field's format reads dates, the last one asked for at hand (it keeps its text)
  QHash<QString, DateFormats> dateFormats;
  QString lastFormat;
  const DateFormats* lastDates = nullptr;
  auto datesOf = [&](const QString& f) -> const DateFormats& {
    if (!lastDates || f.constData() != lastFormat.constData() || f.size() != lastFormat.size()) {
      auto it = dateFormats.find(f);
      if (it == dateFormats.end()) it = dateFormats.insert(f, DateFormats(f));
      lastFormat = f;
      lastDates = &it.value();
    }
    return *lastDates;
  };
  const bool numeric = m_numericFormat != 0;
  auto flush = [&](int belowRow) {
    auto done = std::partition(open.begin(), open.end(), [&](const Cell& c) { return int(c.at >> 16) >= belowRow; });
    std::sort(done, open.end(), [](const Cell& a, const Cell& b) { return a.at < b.at; });
    for (auto c = done; c != open.end(); ++c) {
      const lxw_row_t row = lxw_row_t(c->at >> 16);
      const lxw_col_t col = lxw_col_t(c->at & 0xFFFF);
      double value = 0;
      int decimals = 0;
      bool grouped = false;
      QDate date;
      int dateFormat = -1;
      if (c->check != 0 && numeric) {
        lib.worksheet_write_boolean(ws, row, col, c->check == 2, format(c->style, false, false, 0));
      } else if (c->check != 0) {
        if (c->check == 2) lib.worksheet_write_string(ws, row, col, "X", format(c->style, false, false, 0));
      } else if (numeric && readNumber(c->text, dec, grp, value, decimals, grouped)) {
        lib.worksheet_write_number(ws, row, col, value, format(c->style, true, grouped, decimals, &c->format));
      } else if (const DateFormats* dates = numeric && mayBeDate(c->text) ? &datesOf(c->format) : nullptr;
                 dates && (dateFormat = readDate(c->text, *dates, date)) >= 0) {
        lxw_datetime dt{date.year(), date.month(), date.day(), 0, 0, 0};
        // the sheet's format of the one it read
        lib.worksheet_write_datetime(ws, row, col, &dt, format(c->style, false, false, 0, &dates->sheet[dateFormat]));
      } else {
        lib.worksheet_write_string(ws, row, col, utf8(c->text, buffer), format(c->style, false, false, 0));
      }
    }
    open.erase(done, open.end());
    rowSlots.clear();
    cellSlots.clear();
    slotsRow = ~quint64(0);
    for (size_t i = 0; i < open.size(); ++i) openAt(open[i].at) = qint64(i);
  };

  // the cell of each text (the lowest of its control) of the page before, and of this one, where the
  // page after carries texts on
  QHash<TextKey, quint64> cellsBefore, cells;
  double rowTop = qQNaN();
  int row = 0;
  for (int p = 0; p < pageCount; ++p) {
    const double top = pageTop[size_t(p)];
    const bool carriedOn = p + 1 < pageCount && carriesOn[size_t(p) + 1];
    cells.clear();
    forEachText(pages.Item(p), [&](const PageText& it) {
      if (carriesOn[size_t(p)] && it.continued) {
        if (const auto head = cellsBefore.constFind(keyOf(it)); head != cellsBefore.cend()) {
          Cell& c = open[size_t(openAt(head.value()))];
          c.text += QLatin1Char('\n');
          c.text += it.text;
          c.style.wrap = true;
          if (carriedOn) cells.insert(keyOf(it), head.value());
          return;
        }
      }
      // the row of the top at hand, found again only where the top changes
      const double y = top + it.frame.top();
      if (y != rowTop) {
        rowTop = y;
        row = clusterOf(rows, y);
      }
      const quint64 at = (quint64(row) << 16) | quint64(columns.column(it));
      if (carriedOn) cells.insert(keyOf(it), at);
      qint64& slot = openAt(at);
      if (slot < 0) {
        slot = qint64(open.size());
        open.push_back({at, it.text.toString(), it.style, it.format, it.check});
      } else {
        Cell& c = open[size_t(slot)];
        if (c.check != 0) c.text = c.check == 2 ? QStringLiteral("X") : QString();
        if (!c.text.isEmpty() && !it.text.isEmpty()) c.text += QLatin1Char(' ');
        c.text += it.text;
        c.check = 0;
        c.format.clear();
      }
    });
    cellsBefore.swap(cells);
    // rows whose texts the next page carries on stay open until it is read
    if (carriedOn) continue;
    const double next = laterTop[size_t(p) + 1];
    flush(std::isinf(next) ? std::numeric_limits<int>::max() : clusterOf(rows, next));
  }
  flush(std::numeric_limits<int>::max());

  const lxw_error rc = lib.workbook_close(wb);
  if (rc != LXW_NO_ERROR) {
    QFile::remove(tmp);
    writeFailed(m_fileName, QString::fromUtf8(lib.lxw_strerror(rc)));
  }
  commitFile(tmp, m_fileName);
}

} // namespace qx::report
