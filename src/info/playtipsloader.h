#pragma once
// The play-tips document loader. For now it holds only the document that the settings
// record carries across runs; reading, downloading and checking the document come with the
// loader itself.

#include <string>

class playtipsloader {
public:
    // The stored play-tips document (XML text); empty until a document has been taken.
    inline static std::string playTipsText;
};
