#include "controls/generateNumbers.h"

#include <cmath>

#include "runtime/base/random.h"
#include "runtime/display/text_box.h"

generateNumbers::generateNumbers(std::weak_ptr<rt::TextBox> txt, rt::Random& random)
    : thetxt(std::move(txt)), random_(random) {}

const std::string& generateNumbers::word(int digit) const {
    return lstSTRNumber[static_cast<std::size_t>(digit == 0 ? 9 : digit - 1)];
}

void generateNumbers::shuffle() {
    // Each pick takes the remaining digit at position r * (n - 1), rounded, so the first and
    // last remaining digits are half as likely to be picked as the others.
    std::vector<int> remaining = lstNumber;
    std::vector<int> shuffled;
    shuffled.reserve(remaining.size());
    while (!remaining.empty()) {
        const double r = random_.next();
        const auto at = static_cast<std::size_t>(std::lround(r * static_cast<double>(remaining.size() - 1)));
        shuffled.push_back(remaining[at]);
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(at));
    }
    lstNumber = std::move(shuffled);
}

std::string generateNumbers::generate() {
    shuffle();
    std::string code;
    theNumberSequence.clear();
    for (unsigned i = 0; i < TotalNumberToGenerate && i < lstNumber.size(); ++i) {
        const int digit = lstNumber[i];
        code += static_cast<char>('0' + digit);
        if (i > 0) theNumberSequence += ", ";
        theNumberSequence += word(digit);
    }
    if (auto txt = thetxt.lock()) txt->setText(theNumberSequence);
    return code;
}
