#include <cstdio>

#include "runtime/base/log.h"

int main() {
    rt::log("storybook: the runtime is built; the window comes with the hosts");
    return 0;
}
