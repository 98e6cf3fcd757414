#pragma once
// The page turner of the books. For now only its class-level flag: whether a page turn is
// being animated, which the music reads (a start request during a turn is dropped). The
// turn itself comes with the book engine.

#include "appbase/classFields.h"

#define STORYBOOK_PAGE_TURNER_CLASS_FIELDS(X) \
    /* A page turn is being animated. */      \
    X(bool, isthePageAnimating, false)

class pageTurner {
public:
    STORYBOOK_PAGE_TURNER_CLASS_FIELDS(STORYBOOK_DECLARE_CLASS_FIELD)
    static void resetClassState() { STORYBOOK_PAGE_TURNER_CLASS_FIELDS(STORYBOOK_RESET_CLASS_FIELD) }
};
