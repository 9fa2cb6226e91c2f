// A recursive-descent reader of the plural expression, with C's precedence.
#include "engine/i18n/plural_rule.h"

#include <cctype>

namespace Engine {
namespace {

using Op = PluralRule::Node::Op;

// Deeper nesting than any real rule needs; it keeps a hostile header from
// running the reader's stack out.
constexpr int kMaxDepth = 64;

// Each parsing method returns the index of the node it added, or -1 on failure. Operands are added
// before their operator, so a node's indices point to earlier nodes and the tree has no cycles.
class Reader {
 public:
  Reader(std::string_view text, std::vector<PluralRule::Node>& nodes) : text_(text), nodes_(nodes) {}

  // Succeeds only when the whole text is used up: "n 2" parses n and then fails on the leftover
  // "2". When no method left a more exact reason, the message quotes up to 8 characters from where
  // reading stopped.
  std::optional<int> Whole(std::string& error) {
    const int root = Conditional(0);
    Skip();
    if (root < 0 || pos_ != text_.size()) {
      error = error_.empty() ? "unexpected \"" + std::string(text_.substr(pos_, 8)) + "\" in the plural expression"
                             : error_;
      return std::nullopt;
    }
    return root;
  }

 private:
  void Skip() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  // Moves past the token only on a match; on a failure just the white space before it is gone, so
  // the caller can try another token at the same place.
  bool Take(std::string_view token) {
    Skip();
    if (text_.substr(pos_, token.size()) != token) return false;
    // "<" is not the start of "<=", "!" not of "!=", "=" never stands alone.
    if (token.size() == 1 && pos_ + 1 < text_.size() && text_[pos_ + 1] == '=' &&
        (token == "<" || token == ">" || token == "!")) {
      return false;
    }
    pos_ += token.size();
    return true;
  }
  // Appends to the rule's own node list. The position is returned as an index because a growing
  // vector may move its nodes, which would break pointers to them.
  int Add(Op op, int a = -1, int b = -1, int c = -1, std::uint64_t value = 0) {
    nodes_.push_back({.op = op, .value = value, .a = a, .b = b, .c = c});
    return static_cast<int>(nodes_.size()) - 1;
  }
  // Conditional and Unary test this, as they are where nesting adds a level; Binary passes the
  // depth on unchanged, since its own recursion ends after the fixed list of levels.
  bool Deep(int depth) {
    if (depth <= kMaxDepth) return false;
    error_ = "the plural expression nests too deeply";
    return true;
  }

  // Both arms are read by Conditional again, which makes the operator group to the right: "a ? 0 :
  // b ? 1 : 2" is a ? 0 : (b ? 1 : 2). Each link of such a chain counts towards the depth limit.
  int Conditional(int depth) {
    if (Deep(depth)) return -1;
    const int cond = Binary(0, depth);
    if (cond < 0 || !Take("?")) return cond;
    const int yes = Conditional(depth + 1);
    if (yes < 0) return -1;
    if (!Take(":")) {
      error_ = "a \"?\" without its \":\" in the plural expression";
      return -1;
    }
    const int no = Conditional(depth + 1);
    return no < 0 ? -1 : Add(Op::If, cond, yes, no);
  }

  struct Level {
    std::vector<std::pair<std::string_view, Op>> ops;
  };
  // Ordered from the loosest binding to the tightest. Binary uses the position in this list as the
  // precedence, so moving a row changes how expressions group.
  static const std::vector<Level>& Levels() {
    static const std::vector<Level> levels = {
        {{{"||", Op::Or}}},
        {{{"&&", Op::And}}},
        {{{"==", Op::Eq}, {"!=", Op::Ne}}},
        {{{"<=", Op::Le}, {">=", Op::Ge}, {"<", Op::Lt}, {">", Op::Gt}}},
        {{{"+", Op::Add}, {"-", Op::Sub}}},
        {{{"*", Op::Mul}, {"/", Op::Div}, {"%", Op::Mod}}},
    };
    return levels;
  }

  // Reads operands one level tighter, then folds operators of this level from the left: "n-1-1"
  // becomes (n-1)-1. In "n%10==1 && n%100!=11" the && level gets each comparison as a finished
  // operand, because % and == sit further down.
  int Binary(std::size_t level, int depth) {
    if (level == Levels().size()) return Unary(depth);
    int left = Binary(level + 1, depth);
    while (left >= 0) {
      bool found = false;
      for (const auto& [token, op] : Levels()[level].ops) {
        if (!Take(token)) continue;
        const int right = Binary(level + 1, depth);
        if (right < 0) return -1;
        left = Add(op, left, right);
        found = true;
        break;
      }
      // No operator of this level follows, so the operand goes back to the looser level, which
      // tries its own.
      if (!found) break;
    }
    return left;
  }

  int Unary(int depth) {
    if (Deep(depth)) return -1;
    if (Take("!")) {
      const int a = Unary(depth + 1);
      return a < 0 ? -1 : Add(Op::Not, a);
    }
    if (Take("(")) {
      const int inner = Conditional(depth + 1);
      if (inner < 0) return -1;
      if (!Take(")")) {
        error_ = "a \"(\" without its \")\" in the plural expression";
        return -1;
      }
      return inner;
    }
    Skip();
    // Takes exactly one character, so the second letter of "nn" is left over and Whole reports it.
    if (pos_ < text_.size() && text_[pos_] == 'n') {
      ++pos_;
      return Add(Op::N);
    }
    if (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      std::uint64_t value = 0;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
        // Tested before each further digit, so the value never goes above 10,000,000,009 and the
        // 64-bit multiplication cannot overflow.
        if (value > 1'000'000'000) {
          error_ = "a number too large in the plural expression";
          return -1;
        }
        value = value * 10 + static_cast<std::uint64_t>(text_[pos_++] - '0');
      }
      return Add(Op::Number, -1, -1, -1, value);
    }
    // No operand starts here. The error text stays empty on purpose of the caller's check: Whole
    // then quotes the unexpected text.
    return -1;
  }

  std::string_view text_;
  std::vector<PluralRule::Node>& nodes_;
  std::size_t pos_ = 0;
  std::string error_;
};

// The text after "name=" up to the next ';' (or the end).
std::optional<std::string_view> Field(std::string_view header, std::string_view name) {
  std::size_t at = 0;
  while ((at = header.find(name, at)) != std::string_view::npos) {
    // The name must start a field. In "nplurals=3; plural=n>1" a search for "plural" first hits
    // position 1, after an "n", and is passed over; the hit at 12 follows a space and counts.
    const bool start = at == 0 || header[at - 1] == ';' || std::isspace(static_cast<unsigned char>(header[at - 1]));
    std::size_t after = at + name.size();
    while (after < header.size() && header[after] == ' ') ++after;
    if (start && after < header.size() && header[after] == '=') {
      const std::size_t end = header.find(';', after + 1);
      return header.substr(after + 1, end == std::string_view::npos ? std::string_view::npos : end - after - 1);
    }
    at += name.size();
  }
  return std::nullopt;
}

}  // namespace

// The three nodes are n, 1 and the comparison of both, with the root last. For 1 it yields 0, the
// first form; for 0 or 5 it yields 1, the second.
PluralRule::PluralRule() {
  // n != 1
  nodes_ = {{.op = Node::Op::N}, {.op = Node::Op::Number, .value = 1}, {.op = Node::Op::Ne, .a = 0, .b = 1}};
  root_ = 2;
}

std::optional<PluralRule> PluralRule::Parse(std::string_view header, std::string* error) {
  std::string why;
  auto fail = [&](std::string reason) -> std::optional<PluralRule> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  const auto count = Field(header, "nplurals");
  const auto plural = Field(header, "plural");
  if (!count || !plural) return fail("the Plural-Forms header needs both nplurals and plural");
  std::string digits(*count);
  while (!digits.empty() && digits.back() == ' ') digits.pop_back();
  while (!digits.empty() && digits.front() == ' ') digits.erase(digits.begin());
  // Exactly one digit may remain after trimming, so an empty value and "10" are refused as well.
  if (digits.size() != 1 || digits[0] < '1' || digits[0] > '6') return fail("nplurals must be 1 to 6, not \"" + digits + "\"");
  PluralRule rule;
  // The default constructor filled in the English tree; without this its nodes would stay in front
  // of the parsed ones.
  rule.nodes_.clear();
  rule.count_ = digits[0] - '0';
  Reader reader(*plural, rule.nodes_);
  const auto root = reader.Whole(why);
  if (!root) return fail(why);
  rule.root_ = *root;
  return rule;
}

int PluralRule::FormFor(std::uint64_t n) const {
  // Compared while still unsigned and 64 bits wide: "n-1" for 0 wraps to a huge value, which has
  // to get the last form and not be cut down to an int first.
  const std::uint64_t form = Eval(root_, n);
  return form >= static_cast<std::uint64_t>(count_) ? count_ - 1 : static_cast<int>(form);
}

std::uint64_t PluralRule::Eval(int index, std::uint64_t n) const {
  const Node& node = nodes_[static_cast<std::size_t>(index)];
  // The operands are evaluated only when called, so &&, || and ?: skip the side they do not need,
  // as in C. For "n%10==1 && n%100!=11 ? 0 : 1", 21 gives 0 while 11 fails the second test and
  // gives 1.
  auto a = [&] { return Eval(node.a, n); };
  auto b = [&] { return Eval(node.b, n); };
  switch (node.op) {
    case Op::N: return n;
    case Op::Number: return node.value;
    case Op::Not: return a() == 0;
    case Op::Mul: return a() * b();
    // A division by zero (n/0) in a faulty rule gives 0 rather than a trap.
    case Op::Div: { const auto d = b(); return d == 0 ? 0 : a() / d; }
    case Op::Mod: { const auto d = b(); return d == 0 ? 0 : a() % d; }
    case Op::Add: return a() + b();
    case Op::Sub: return a() - b();
    case Op::Lt: return a() < b();
    case Op::Gt: return a() > b();
    case Op::Le: return a() <= b();
    case Op::Ge: return a() >= b();
    case Op::Eq: return a() == b();
    case Op::Ne: return a() != b();
    case Op::And: return a() != 0 && b() != 0;
    case Op::Or: return a() != 0 || b() != 0;
    case Op::If: return a() != 0 ? b() : Eval(node.c, n);
  }
  return 0;
}

}  // namespace Engine
