#pragma once
#include "platform/forms.h"

// The main window.
class Quorvel : public platform::Form {
    Q_OBJECT
public:
    Quorvel();
    void Form_Load() override;
};
