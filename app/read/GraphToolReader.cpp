#include "GraphToolReader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "GraphLimits.h"
#include "NumberedNodes.h"
#include "ReadFailure.h"
#include "ReadProgress.h"
#include "Utf8.h"

namespace {

constexpr std::string_view MAGIC = "\xE2\x9B\xBE gt";
constexpr std::size_t MAX_NAME_BYTES = std::size_t(1) << 16;

/// The value types of property maps, by the index the file gives them.
enum class ValueType : std::uint8_t {
  Bool,
  Int16,
  Int32,
  Int64,
  Double,
  LongDouble,
  String,
  VectorBool,
  VectorInt16,
  VectorInt32,
  VectorInt64,
  VectorDouble,
  VectorLongDouble,
  VectorString,
  PythonObject
};

/// The type a column of these values declares, as the GraphML of the graph
/// declares it (vectors of reals, such as `pos`, as graph-tool's vector_float).
AttributeColumn::ValueType declaredType(ValueType type) {
  switch (type) {
  case ValueType::Bool: return AttributeColumn::ValueType::Boolean;
  case ValueType::Int16:
  case ValueType::Int32:
  case ValueType::Int64: return AttributeColumn::ValueType::Integer;
  case ValueType::Double:
  case ValueType::LongDouble: return AttributeColumn::ValueType::Real;
  case ValueType::VectorDouble:
  case ValueType::VectorLongDouble: return AttributeColumn::ValueType::RealVector;
  default: return AttributeColumn::ValueType::Text;
  }
}
constexpr std::uint8_t VALUE_TYPES = 15;

/// The input read through a buffer of its own, as numbers of the file's
/// byte order; every shortfall is an "unexpected end of file" at its offset.
class BinaryInput {
public:
  BinaryInput(std::istream &in, ReadProgress *progress)
      : in_(in), progress_(progress), buffer_(1 << 20) {}

  void setBigEndian(bool big) { swap_ = big != (std::endian::native == std::endian::big); }
  std::uint64_t offset() const { return offset_; }

  [[noreturn]] void fail(const std::string &problem) const {
    throw ReadFailure(0, 0, "byte " + std::to_string(offset_) + ": " + problem);
  }

  void bytes(void *into, std::size_t count) {
    auto *out = static_cast<char *>(into);
    while (count > 0) {
      if (begin_ == end_) refill();
      const std::size_t taken = std::min(count, end_ - begin_);
      std::memcpy(out, buffer_.data() + begin_, taken);
      begin_ += taken;
      offset_ += taken;
      out += taken;
      count -= taken;
    }
  }

  template <typename T> T number() {
    unsigned char raw[sizeof(T)];
    bytes(raw, sizeof raw);
    if (swap_) std::reverse(raw, raw + sizeof raw);
    T value;
    std::memcpy(&value, raw, sizeof value);
    return value;
  }

  /// An unsigned index of `width` bytes (1, 2, 4 or 8).
  std::uint64_t index(unsigned width) {
    switch (width) {
    case 1: return number<std::uint8_t>();
    case 2: return number<std::uint16_t>();
    case 4: return number<std::uint32_t>();
    default: return number<std::uint64_t>();
    }
  }

  /// An x87 extended value as the file stores a long double (16 bytes, the
  /// last six padding), decoded by hand so that no platform's own long
  /// double is assumed.
  double longDouble() {
    unsigned char raw[16];
    bytes(raw, sizeof raw);
    if (swap_) std::reverse(raw, raw + sizeof raw);
    std::uint64_t mantissa;
    std::memcpy(&mantissa, raw, 8);
    if constexpr (std::endian::native == std::endian::big) mantissa = byteSwapped(mantissa);
    const unsigned exponent = (raw[8] | (raw[9] << 8)) & 0x7FFF;
    const bool negative = raw[9] & 0x80;
    double value = 0;
    if (exponent == 0x7FFF)
      value = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                   : std::numeric_limits<double>::quiet_NaN();
    else
      value = std::ldexp(static_cast<double>(mantissa), static_cast<int>(exponent) - 16383 - 63);
    return negative ? -value : value;
  }

  /// A string: its 8-byte length, then its bytes; read piece by piece, so
  /// that a damaged length costs no more memory than the file has bytes.
  std::string text(std::size_t most = std::numeric_limits<std::size_t>::max()) {
    const std::uint64_t length = number<std::uint64_t>();
    if (length > most) fail("a name of " + std::to_string(length) + " bytes");
    std::string value;
    for (std::uint64_t left = length; left > 0;) {
      const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, 1 << 20));
      const std::size_t size = value.size();
      value.resize(size + piece);
      bytes(value.data() + size, piece);
      left -= piece;
    }
    return value;
  }

  void skipText() {
    for (std::uint64_t left = number<std::uint64_t>(); left > 0;) {
      char sink[4096];
      const std::size_t piece =
          static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof sink));
      bytes(sink, piece);
      left -= piece;
    }
  }

private:
  static std::uint64_t byteSwapped(std::uint64_t v) {
    unsigned char raw[8];
    std::memcpy(raw, &v, 8);
    std::reverse(raw, raw + 8);
    std::memcpy(&v, raw, 8);
    return v;
  }

  void refill() {
    in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    begin_ = 0;
    end_ = static_cast<std::size_t>(in_.gcount());
    if (in_.bad()) fail("the input could not be read");
    if (end_ == 0) fail("unexpected end of file");
    if (progress_ && !progress_->bytesRead(offset_ + end_)) throw ReadFailure(0, 0, READ_CANCELLED);
  }

  std::istream &in_;
  ReadProgress *progress_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::uint64_t offset_ = 0;
  bool swap_ = false;
};

std::string numberText(double value) {
  char digits[32];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

/// Property values as the document keeps them.
class PropertyReader {
public:
  PropertyReader(BinaryInput &input, GraphDocument &document)
      : input_(input), document_(document) {}

  void readAll() {
    const std::uint64_t count = input_.number<std::uint64_t>();
    for (std::uint64_t p = 0; p < count; ++p) readOne();
  }

private:
  enum Key : std::uint8_t { GraphKey, VertexKey, EdgeKey };

  void readOne() {
    const auto key = input_.number<std::uint8_t>();
    if (key > EdgeKey) input_.fail("property map of unknown kind " + std::to_string(key));
    const std::string name = checked(input_.text(MAX_NAME_BYTES));
    const auto type = input_.number<std::uint8_t>();
    if (type >= VALUE_TYPES)
      input_.fail("property '" + name + "' of unknown value type " + std::to_string(type));
    const auto valueType = static_cast<ValueType>(type);
    const std::uint64_t values = key == GraphKey    ? 1
                                 : key == VertexKey ? document_.graph.nodeCount()
                                                    : document_.graph.edgeCount();
    if (valueType == ValueType::PythonObject) {
      for (std::uint64_t i = 0; i < values; ++i) input_.skipText();
      return;
    }
    if (key == GraphKey) {
      document_.graphAttributes.emplace_back(name, valueText(valueType));
      return;
    }
    const bool number = valueType <= ValueType::LongDouble && valueType != ValueType::Bool;
    AttributeColumn &column =
        key == VertexKey ? document_.nodeColumn(name, number ? AttributeColumn::Kind::Number
                                                             : AttributeColumn::Kind::Text)
                         : document_.edgeColumn(name, number ? AttributeColumn::Kind::Number
                                                             : AttributeColumn::Kind::Text);
    column.declareType(declaredType(valueType));
    column.reserve(values);
    for (std::uint64_t i = 0; i < values; ++i) {
      if (number) {
        column.setNumber(i, scalar(valueType));
        continue;
      }
      // An empty text (or vector) is no value, as in the GraphML of the graph.
      const std::string text = valueText(valueType);
      if (!text.empty()) column.setText(i, text);
    }
  }

  double scalar(ValueType type) {
    switch (type) {
    case ValueType::Bool: return input_.number<std::uint8_t>() != 0;
    case ValueType::Int16: return input_.number<std::int16_t>();
    case ValueType::Int32: return input_.number<std::int32_t>();
    case ValueType::Int64: return static_cast<double>(input_.number<std::int64_t>());
    case ValueType::Double: return input_.number<double>();
    default: return input_.longDouble();
    }
  }

  /// One value as text: numbers in their shortest exact form, vectors as
  /// graph-tool's GraphML writes them ("0.5, -1.25").
  std::string valueText(ValueType type) {
    if (type <= ValueType::LongDouble) {
      const double value = scalar(type);
      return type == ValueType::Bool ? (value != 0 ? "1" : "0") : numberText(value);
    }
    if (type == ValueType::String) return checked(input_.text());
    const std::uint64_t length = input_.number<std::uint64_t>();
    const auto element = static_cast<ValueType>(static_cast<std::uint8_t>(type) - 7);
    std::string joined;
    for (std::uint64_t i = 0; i < length; ++i) {
      if (i > 0) joined += ", ";
      if (element == ValueType::String)
        joined += checked(input_.text());
      else
        joined += element == ValueType::Bool ? (scalar(element) != 0 ? "1" : "0")
                                             : numberText(scalar(element));
    }
    return joined;
  }

  /// Text is UTF-8 without NUL bytes in every format.
  std::string checked(std::string text) const {
    if (text.find('\0') != std::string::npos) input_.fail("unexpected NUL byte in a string");
    const std::size_t bad = invalidUtf8Offset(text);
    if (bad != std::string::npos) input_.fail("invalid UTF-8 in a string: text must be UTF-8");
    return text;
  }

  BinaryInput &input_;
  GraphDocument &document_;
};

/// The fewest bytes of {1, 2, 4, 8} that hold every node index, as graph-tool writes them.
unsigned indexWidth(std::uint64_t nodes) {
  if (nodes <= 0xFF) return 1;
  if (nodes <= 0xFFFF) return 2;
  if (nodes <= 0xFFFFFFFFull) return 4;
  return 8;
}

} // namespace

bool GraphToolReader::hasMagic(std::string_view head) {
  return head.substr(0, MAGIC.size()) == MAGIC;
}

void GraphToolReader::read(GraphDocument &document) {
  BinaryInput input(in_, progress_);
  char magic[6];
  input.bytes(magic, sizeof magic);
  if (!hasMagic(std::string_view(magic, sizeof magic)))
    throw ReadFailure(0, 0, "not a graph-tool file (no \"\xE2\x9B\xBE gt\" at its start)");
  const auto version = input.number<std::uint8_t>();
  if (version != 1)
    input.fail("graph-tool format version " + std::to_string(version) +
               " (this reader knows version 1)");
  input.setBigEndian(input.number<std::uint8_t>() != 0);
  input.skipText(); // the comment
  document.directed = input.number<std::uint8_t>() != 0;
  const std::uint64_t nodes = input.number<std::uint64_t>();
  if (nodes > MAX_NODES) input.fail(tooManyNodesMessage(nodes));
  const unsigned width = indexWidth(nodes);
  std::vector<std::pair<vlt::node, vlt::node>> ends;
  for (std::uint64_t u = 0; u < nodes; ++u) {
    const std::uint64_t count = input.number<std::uint64_t>();
    if (count > MAX_EDGES - ends.size()) input.fail(tooManyEdgesMessage(ends.size() + count));
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t v = input.index(width);
      if (v >= nodes)
        input.fail("node " + std::to_string(u) + " has neighbour " + std::to_string(v) +
                   ", beyond the " + std::to_string(nodes) + " nodes");
      ends.emplace_back(vlt::node(static_cast<unsigned>(u)), vlt::node(static_cast<unsigned>(v)));
    }
  }
  // The nodes are made once their lists have been read: each list takes at
  // least its 8-byte count, so a damaged node count ends the file before it
  // costs more memory than the file has bytes.
  makeNumberedNodes(document, nodes, 0);
  document.graph.addEdges(std::move(ends));
  PropertyReader(input, document).readAll();
}
