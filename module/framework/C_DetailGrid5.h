#pragma once

#include "module/framework/C_DetailGridBase.h"

// The record editor of the newer line: the same protocol; its buttons and
// its close prompt run the focused edit's exit handler before Grava, and
// ExcluiRegistro can take the answer from the caller.
class TF_DetailGrid5 : public TF_DetailGridBase {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* AOwner = nullptr);

    QAction* Template_Separator1 = nullptr;
    QAction* Template_Separator2 = nullptr;

    // Asks "Deseja excluir registro?" when Pergunta; otherwise Retorno is the
    // answer (6, a Yes, deletes).
    void ExcluiRegistro(db::Query& MTable, bool Pergunta = true, int Retorno = 0);

    void B_NovoClick(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::CloseAction& Action) override;
    // Title click of a detail grid over `query`: ascending by the column.
    void CliqueTitulo(db::Query& query, const QString& campo);
};
