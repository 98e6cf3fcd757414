#pragma once
// The parental gate's challenge: three different digits, shown as their number words
// ("FOUR, SEVEN, TWO") and returned as the code an adult types ("472"). The digits come
// from a shuffle driven by the runtime's random source, so a seeded source gives a known
// challenge.

#include <memory>
#include <string>
#include <vector>

namespace rt {
class Random;
class TextBox;
}  // namespace rt

class generateNumbers {
public:
    static constexpr unsigned TotalNumberToGenerate = 3;

    // The words go into `thetxt` (none: they are only kept in theNumberSequence). The random
    // source must outlive the generator (the stage's does).
    generateNumbers(std::weak_ptr<rt::TextBox> thetxt, rt::Random& random);

    // Shuffles the digits, takes the first three, shows their words and returns the code.
    std::string generate();
    void destroy() {}

    // The words last shown.
    std::string theNumberSequence;
    // The digits in their current order (1 to 9, then 0, until the first shuffle).
    std::vector<int> lstNumber{1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    // The word for digit d is entry d - 1; for 0 the tenth.
    std::vector<std::string> lstSTRNumber{"ONE", "TWO",   "THREE", "FOUR", "FIVE",
                                          "SIX", "SEVEN", "EIGHT", "NINE", "ZERO"};
    std::weak_ptr<rt::TextBox> thetxt;

    // The word shown for a digit.
    const std::string& word(int digit) const;

private:
    void shuffle();

    rt::Random& random_;
};
