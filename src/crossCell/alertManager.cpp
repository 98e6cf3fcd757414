#include "crossCell/alertManager.h"

#include "runtime/base/log.h"

void alertManager::showProblemConnecting() {
    rt::log("alert not shown (no dialogs yet): " + showConnectionProblemTitle + ": " + showConnectionProblemMessage);
}
