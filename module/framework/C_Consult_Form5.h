#pragma once

#include "module/framework/C_Single_Form.h"
#include "platform/ui/Dialogs.h"

namespace db {
class Query;
}

// The consult base of the newer line: "&Localizar", "&Detalhes", "&Imprime"
// and the hidden "&Gráfico". Only B_Localiza has a handler here (it stores
// the focused editor's value); descendants wire the others and extend it.
class TF_Consult_Form5 : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_Consult_Form5(QWidget* AOwner = nullptr);

    QAction* ToolButton1 = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* b_detalhe = nullptr;
    QToolButton* b_imprime = nullptr;
    QToolButton* b_grafico = nullptr;
    ui::PrintDialog PrintDialog1;

    virtual void B_LocalizaClick(QObject* Sender);
    // Title click of a grid over `query`: ascending by the clicked column.
    void CliqueTitulo(db::Query& query, const QString& campo);
};
