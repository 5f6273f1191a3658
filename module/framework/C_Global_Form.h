#pragma once

#include "module/framework/C_ToolBarStrip.h"
#include "platform/ui/Form.h"

// The roots of the dialog family: the window with the white tool-bar strip.
// The classic line (TF_Global_Form) and the newer line (TF_Global_Form5)
// differ only in sizes and in the separator panel of the 5 line. Descendants
// add their buttons to ToolBar1 and lay out their controls on Panel_Client.
class TF_Global_Form : public ui::Form, public TToolBarStrip {
    Q_OBJECT
public:
    explicit TF_Global_Form(QWidget* AOwner = nullptr);
};

class TF_Global_Form5 : public ui::Form, public TToolBarStrip {
    Q_OBJECT
public:
    explicit TF_Global_Form5(QWidget* AOwner = nullptr);

    QFrame* Panel_Separator_1 = nullptr;
};

// Window flags of the framework's borders (single: not sizeable).
void BordaSimples(QWidget* form);
void BordaRedimensionavel(QWidget* form, bool maximizar = false);
