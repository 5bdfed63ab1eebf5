#pragma once

// Kind of a modal alert; toasts use the same codes for their colour.
enum AlertType : int {
    ALERT_INFO = 0,
    ALERT_CORRECT = 1,
    ALERT_ERR = 2,
};
