// A small button for the tests of dialog keys: it counts its presses and hands its modal
// result to its form, as a push button does.
#pragma once

#include "platform/Forms.h"

class TTestButton : public TWinControl, public TDialogButton {
public:
    explicit TTestButton(QWidget* Parent, bool Default = false, bool Cancel = false, int Result = mrNone)
        : TWinControl(Parent), Default(Default), Cancel(Cancel), Result(Result)
    {
        SetTabStop(true);
    }
    bool Default;
    bool Cancel;
    int Result;
    int Presses = 0;

    bool IsDefault() const override { return Default; }
    bool IsCancel() const override { return Cancel; }
    void Press() override
    {
        ++Presses;
        if (Result != mrNone)
            if (TForm* F = GetParentForm(this))
                F->SetModalResult(Result);
    }

protected:
    void Click() override { Press(); }
};
