#pragma once

#include "platform/ui/Dialogs.h"

// The answers of a run that only looks (a screenshot): on its way out it
// answers the module's questions as a user who leaves and stores nothing.
// A Yes/No/Cancel question is the store-before-leaving one: No. A Yes/No
// question asks whether to leave anyway: Yes. Anything else is closed with
// its cancel button (Esc), or OK. Installed for as long as it lives.
class LeaveWithoutStoring : public ui::DialogService {
public:
    LeaveWithoutStoring();
    ~LeaveWithoutStoring() override;
    LeaveWithoutStoring(const LeaveWithoutStoring&) = delete;
    LeaveWithoutStoring& operator=(const LeaveWithoutStoring&) = delete;

    ui::DialogAnswer run(const ui::DialogRequest& request) override;

    // The answer to a message with these buttons.
    static ui::TModalResult answerFor(ui::MsgDlgButtons buttons);

private:
    ui::DialogService* m_previous = nullptr;
};
