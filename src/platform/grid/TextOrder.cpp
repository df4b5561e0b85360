#include "platform/grid/TextOrder.h"

#include <QLocale>
#include <QMutex>
#include <algorithm>
#include <map>
#include <utility>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

namespace qx::grid {

namespace {

constexpr char16_t kFirstPrintable = 0x20, kLastPrintable = 0x7E;

// The collator of the user's locale at secondary strength; none when ICU has no collation at all.
class Collator {
public:
  Collator() {
    m_locale = QLocale().bcp47Name().replace('-', '_').toLatin1();
    UErrorCode error = U_ZERO_ERROR;
    m_c = ucol_open(m_locale.constData(), &error);
    if (U_FAILURE(error)) {
      error = U_ZERO_ERROR;
      m_c = ucol_open("", &error);
    }
    if (m_c) ucol_setStrength(m_c, UCOL_SECONDARY);
  }
  ~Collator() {
    if (m_c) ucol_close(m_c);
  }
  Collator(const Collator&) = delete;
  Collator& operator=(const Collator&) = delete;
  UCollator* get() const { return m_c; }
  const QByteArray& locale() const { return m_locale; }

private:
  QByteArray m_locale;
  UCollator* m_c = nullptr;
};

// The weights of printable ASCII under a collation, where texts made only of those characters
// compare character by character: each character makes one collation element with a primary
// weight and the same secondary weight as every other, no contraction or context joins them, and
// punctuation and digits count as characters (not ignored, not read as numbers). Two such texts
// then compare by their primary weights in turn, the shorter first when one begins the other, and
// are equal only when those weights are (same length, same secondaries): exactly the order of the
// characters' dense ranks below. weight 0: not usable this way.
struct AsciiWeights {
  std::uint8_t weight[128] = {};
};

bool oneCharacterElements(const UCollator* c) {
  UErrorCode error = U_ZERO_ERROR;
  if (ucol_getStrength(c) != UCOL_SECONDARY || ucol_getAttribute(c, UCOL_ALTERNATE_HANDLING, &error) != UCOL_NON_IGNORABLE ||
      ucol_getAttribute(c, UCOL_NUMERIC_COLLATION, &error) != UCOL_OFF ||
      ucol_getAttribute(c, UCOL_CASE_LEVEL, &error) != UCOL_OFF || U_FAILURE(error))
    return false;
  // no contraction or prefix context made only of printable ASCII
  USet* joined = uset_openEmpty();
  ucol_getContractionsAndExpansions(c, joined, nullptr, true, &error);
  bool plain = U_SUCCESS(error);
  const int32_t items = plain ? uset_getItemCount(joined) : 0;
  for (int32_t i = 0; i < items && plain; ++i) {
    UChar32 start = 0, end = 0;
    UChar text[64];
    error = U_ZERO_ERROR;
    const int32_t length = uset_getItem(joined, i, &start, &end, text, 64, &error);
    if (U_FAILURE(error)) plain = false;  // one too long to look at: not taken on trust
    else if (length > 0)                  // (0: a range of single characters)
      plain = !std::all_of(text, text + length, [](UChar u) { return u >= kFirstPrintable && u <= kLastPrintable; });
  }
  uset_close(joined);
  return plain;
}

AsciiWeights computeWeights(const UCollator* c) {
  AsciiWeights w;
  if (!oneCharacterElements(c)) return w;
  struct Element { UChar ch; uint32_t primary; };
  std::vector<Element> elements;
  int32_t secondary = -1;
  for (UChar ch = kFirstPrintable; ch <= kLastPrintable; ++ch) {
    UErrorCode error = U_ZERO_ERROR;
    UCollationElements* it = ucol_openElements(c, &ch, 1, &error);
    if (U_FAILURE(error)) return w;
    int count = 0;
    int32_t ce = 0, first = 0;
    while ((ce = ucol_next(it, &error)) != UCOL_NULLORDER && U_SUCCESS(error))
      if (count++ == 0) first = ce;
    ucol_closeElements(it);
    const int32_t s = ucol_secondaryOrder(first);
    if (U_FAILURE(error) || count != 1 || ucol_primaryOrder(first) == 0 || (secondary >= 0 && s != secondary)) return w;
    secondary = s;
    elements.push_back({ch, uint32_t(ucol_primaryOrder(first))});
  }
  // the characters in the collation's own order; equal ones share a weight
  std::stable_sort(elements.begin(), elements.end(),
                   [&](const Element& a, const Element& b) { return ucol_strcoll(c, &a.ch, 1, &b.ch, 1) == UCOL_LESS; });
  AsciiWeights found;
  std::uint8_t weight = 0;
  for (size_t i = 0; i < elements.size(); ++i) {
    const bool same = i > 0 && ucol_strcoll(c, &elements[i - 1].ch, 1, &elements[i].ch, 1) == UCOL_EQUAL;
    // the primaries tell the same (one element each, one secondary for all)
    if (i > 0 && (same ? elements[i - 1].primary != elements[i].primary : elements[i - 1].primary >= elements[i].primary)) return w;
    if (!same) ++weight;
    found.weight[elements[i].ch] = weight;
  }
  return found;
}

const AsciiWeights& weightsOf(const Collator& c) {
  static QMutex lock;
  static std::map<QByteArray, AsciiWeights> known;
  QMutexLocker locker(&lock);
  auto it = known.find(c.locale());
  if (it == known.end()) it = known.emplace(c.locale(), computeWeights(c.get())).first;
  return it->second;
}

// Zero-terminated byte strings written one after another (no zero byte inside one), with eight
// zero bytes after the last so that eight bytes can be read from any place in a string.
class ByteStrings {
public:
  ByteStrings(std::vector<std::uint8_t>& bytes, size_t capacity) : m_bytes(bytes) {
    m_bytes.clear();
    m_bytes.resize(capacity + 8);
  }
  const std::uint8_t* at(std::uint32_t offset) const { return m_bytes.data() + offset; }
  std::uint32_t size() const { return std::uint32_t(m_size); }
  // Room for `count` more bytes (the string written there is kept by commit).
  std::uint8_t* room(size_t count) {
    if (m_size + count + 8 > m_bytes.size()) m_bytes.resize(std::max(m_bytes.size() * 2, m_size + count + 8));
    return m_bytes.data() + m_size;
  }
  void commit(size_t count) {
    m_size += count;
    std::fill_n(m_bytes.data() + m_size, 8, 0);
  }

private:
  std::vector<std::uint8_t>& m_bytes;
  size_t m_size = 0;
};

// Eight bytes of a string from `p` on, the first byte highest; zeros past its end.
std::uint64_t chunkAt(const std::uint8_t* p) {
  std::uint64_t chunk = 0;
  for (int k = 0; k < 8 && p[k]; ++k) chunk |= std::uint64_t(p[k]) << (56 - 8 * k);
  return chunk;
}

#pragma pack(push, 4)
struct Entry {
  std::uint64_t chunk;
  std::uint32_t item;
};
#pragma pack(pop)

// The working room of the sorts on a thread, kept from one sort to the next while it is not large:
// memory touched for the first time costs more here than the sort itself.
struct Scratch {
  std::vector<Entry> entries, spare;
  std::vector<char> starts;
  std::vector<std::uint8_t> plain, keyed;
  std::vector<std::uint32_t> offsetOf;
  static constexpr size_t kKept = size_t(16) << 20;  // bytes
  void trim() {
    const size_t held = (entries.capacity() + spare.capacity()) * sizeof(Entry) + starts.capacity() + plain.capacity() +
                        keyed.capacity() + offsetOf.capacity() * sizeof(std::uint32_t);
    if (held > kKept) *this = Scratch();
  }
};

// Orders entries by chunk: by their bytes from the lowest (each pass keeps the order of the one
// before), passing over the bytes all of them share; a few at once by comparisons.
void sortChunks(Entry* e, Entry* spare, size_t n) {
  if (n < 64) {
    std::sort(e, e + n, [](const Entry& a, const Entry& b) { return a.chunk < b.chunk; });
    return;
  }
  std::vector<std::uint32_t> count(8 * 256, 0);
  for (size_t i = 0; i < n; ++i)
    for (int b = 0; b < 8; ++b) ++count[size_t(b) * 256 + ((e[i].chunk >> (8 * b)) & 0xFF)];
  Entry* from = e;
  Entry* to = spare;
  for (int b = 0; b < 8; ++b) {
    std::uint32_t* c = count.data() + size_t(b) * 256;
    if (c[(e[0].chunk >> (8 * b)) & 0xFF] == n) continue;  // the same byte in every entry
    std::uint32_t at = 0;
    for (int v = 0; v < 256; ++v) at += std::exchange(c[v], at);
    for (size_t i = 0; i < n; ++i) to[c[(from[i].chunk >> (8 * b)) & 0xFF]++] = from[i];
    std::swap(from, to);
  }
  if (from != e) std::copy(from, from + n, e);
}

// Orders `items` (by their strings at `offsetOf[item]`) in unsigned byte order, a shorter string
// before the longer one it begins: eight bytes at a time, the strings equal so far ordered by their
// next eight, without recursion. Returns where each run of equal strings starts, then items.size().
std::vector<std::uint32_t> sortByBytes(const ByteStrings& s, const std::vector<std::uint32_t>& offsetOf, std::vector<std::uint32_t>& items,
                                       Scratch& scratch) {
  const size_t n = items.size();
  std::vector<Entry>& e = scratch.entries;
  e.resize(n);
  scratch.spare.resize(n);
  for (size_t i = 0; i < n; ++i) e[i].item = items[i];
  std::vector<char>& starts = scratch.starts;
  starts.assign(n + 1, 0);
  struct Range {
    size_t begin, end, depth;
  };
  std::vector<Range> todo;
  if (n > 0) todo.push_back({0, n, 0});
  while (!todo.empty()) {
    const Range r = todo.back();
    todo.pop_back();
    for (size_t k = r.begin; k < r.end; ++k) e[k].chunk = chunkAt(s.at(offsetOf[e[k].item]) + 8 * r.depth);
    sortChunks(e.data() + r.begin, scratch.spare.data(), r.end - r.begin);
    for (size_t a = r.begin; a < r.end;) {
      size_t b = a + 1;
      while (b < r.end && e[b].chunk == e[a].chunk) ++b;
      starts[a] = 1;
      // strings still equal that go on past these eight bytes
      if (b - a > 1 && (e[a].chunk & 0xFF) != 0) todo.push_back({a, b, r.depth + 1});
      a = b;
    }
  }
  std::vector<std::uint32_t> runs;
  for (size_t i = 0; i < n; ++i) {
    items[i] = e[i].item;
    if (starts[i]) runs.push_back(std::uint32_t(i));
  }
  runs.push_back(std::uint32_t(n));
  return runs;
}

// Appends the ICU collation key of `text` (it ends in a zero byte and holds none before it).
void appendKey(const UCollator* c, QStringView text, ByteStrings& out) {
  auto key = [&](size_t room) {
    return size_t(ucol_getSortKey(c, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()), out.room(room),
                                  int32_t(room)));
  };
  size_t need = key(64);
  if (need > 64) need = key(need);
  if (need == 0) *out.room(1) = 0, need = 1;  // no key (ICU failed): as an empty text
  out.commit(need);
}

// Appends the weights of a text of printable ASCII and a zero; false (nothing appended) for any
// other text.
bool appendWeights(const AsciiWeights& w, QStringView text, ByteStrings& out) {
  std::uint8_t* p = out.room(size_t(text.size()) + 1);
  const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const std::uint8_t weight = u[i] < 128 ? w.weight[u[i]] : 0;
    if (!weight) return false;
    p[i] = weight;
  }
  p[text.size()] = 0;
  out.commit(size_t(text.size()) + 1);
  return true;
}

} // namespace

std::vector<std::uint32_t> TextRanks(const std::vector<QStringView>& texts, TextKeyPath path) {
  const size_t n = texts.size();
  std::vector<std::uint32_t> ranks(n, 0);
  const Collator collator;
  const UCollator* c = collator.get();
  if (!c) return ranks;  // no collation: every text alike, the rows keep their order
  const AsciiWeights* weights = path == TextKeyPath::Fastest ? &weightsOf(collator) : nullptr;

  // Texts of printable ASCII by their weights, the others by their collation keys: two orders
  // that agree, merged below.
  thread_local Scratch scratch;
  size_t length = 0;
  for (const QStringView t : texts) length += size_t(t.size()) + 1;
  ByteStrings plain(scratch.plain, weights ? length : 0), keyed(scratch.keyed, weights ? 0 : length * 2);
  std::vector<std::uint32_t>& offsetOf = scratch.offsetOf;
  offsetOf.resize(n);
  std::vector<std::uint32_t> plainItems, keyedItems;
  (weights ? plainItems : keyedItems).reserve(n);
  for (size_t i = 0; i < n; ++i) {
    if (weights) {
      offsetOf[i] = plain.size();
      if (appendWeights(*weights, texts[i], plain)) {
        plainItems.push_back(std::uint32_t(i));
        continue;
      }
    }
    offsetOf[i] = keyed.size();
    appendKey(c, texts[i], keyed);
    keyedItems.push_back(std::uint32_t(i));
  }
  const std::vector<std::uint32_t> plainRuns = sortByBytes(plain, offsetOf, plainItems, scratch);
  const std::vector<std::uint32_t> keyedRuns = sortByBytes(keyed, offsetOf, keyedItems, scratch);

  // The runs of equal texts in turn, each taking the next rank; a run of each kind that the
  // collation finds equal share one.
  size_t p = 0, k = 0;
  const size_t pEnd = plainRuns.size() - 1, kEnd = keyedRuns.size() - 1;
  std::uint32_t rank = 0;
  auto give = [&](const std::vector<std::uint32_t>& items, const std::vector<std::uint32_t>& runs, size_t run) {
    for (size_t i = runs[run]; i < runs[run + 1]; ++i) ranks[items[i]] = rank;
  };
  while (p < pEnd || k < kEnd) {
    int order = p == pEnd ? 1 : k == kEnd ? -1 : 0;
    if (order == 0) {
      const QStringView a = texts[plainItems[plainRuns[p]]];
      const QStringView b = texts[keyedItems[keyedRuns[k]]];
      order = ucol_strcoll(c, reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()), reinterpret_cast<const UChar*>(b.utf16()),
                           int32_t(b.size()));
    }
    if (order <= 0) give(plainItems, plainRuns, p++);
    if (order >= 0) give(keyedItems, keyedRuns, k++);
    ++rank;
  }
  scratch.trim();
  return ranks;
}

} // namespace qx::grid
