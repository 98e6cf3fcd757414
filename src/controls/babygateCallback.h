#pragma once
// The owner of a parental gate hears its one result: 1 when the digits were right, 0 when
// the gate was closed or the digits were wrong.

class babygateCallback {
public:
    virtual ~babygateCallback() = default;
    virtual void onGateClose(int result) = 0;
};
