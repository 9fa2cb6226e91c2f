// The plural rule of a gettext catalogue: the C expression of its
// Plural-Forms header ("nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : ...);")
// read once into a small tree and evaluated for a count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class PluralRule {
 public:
  // English's rule: one form for 1, the other for every other count.
  PluralRule();

  // The value of a Plural-Forms header. Nothing, with the reason in `error`,
  // for a missing nplurals or plural, an nplurals outside 1..6, or an
  // expression that is not the C subset gettext takes (n, whole numbers,
  // ! * / % + - < > <= >= == != && || ?: and parentheses).
  static std::optional<PluralRule> Parse(std::string_view header, std::string* error = nullptr);

  int Count() const { return count_; }
  // The form for `n`, always below Count(): an expression that yields a
  // larger index (a faulty catalogue) gets the last form.
  int FormFor(std::uint64_t n) const;

  struct Node {
    enum class Op : std::uint8_t { N, Number, Not, Mul, Div, Mod, Add, Sub, Lt, Gt, Le, Ge, Eq, Ne, And, Or, If };
    Op op = Op::N;
    std::uint64_t value = 0;
    int a = -1, b = -1, c = -1;  // operands, as indices into the tree
  };

 private:
  std::uint64_t Eval(int node, std::uint64_t n) const;
  int count_ = 2;
  std::vector<Node> nodes_;
  int root_ = -1;
};

}  // namespace Engine
