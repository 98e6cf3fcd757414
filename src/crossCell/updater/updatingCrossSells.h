#pragma once
// The cross-sell document updater. For now it holds only the document that the settings
// record carries across runs; reading, downloading and checking the document come with the
// updater itself.

#include <string>

class updatingCrossSells {
public:
    // The stored cross-sell document (XML text); empty until a document has been taken.
    inline static std::string adXmlText;
};
