#pragma once

#include "module/framework/C_DetailGrid2.h"

class QLabel;
class QLineEdit;
class QToolButton;
class TF_Titulo_Pagar_Detalhe;

namespace ui {
class DataDateEdit;
class DataEdit;
class DataMemo;
class MaskEdit;
} // namespace ui

// One occurrence of a title: its type, the complement the type asks for
// and a note, on the editor's Q_HistoricoOcorrencia.
class TF_Titulo_Pagar_Detalhe_Ocorrencia : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Ocorrencia(TF_Titulo_Pagar_Detalhe& Editor);

    ui::DataDateEdit* DBDateEdit1 = nullptr; // date
    ui::DataEdit* DBEdit1 = nullptr;         // type
    QToolButton* b_ocorrencia = nullptr;     // its lookup (F3)
    QLabel* lblDescricao = nullptr;
    ui::MaskEdit* edtComplemento = nullptr;
    ui::DataMemo* DBMemo1 = nullptr;

    void FormShow(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void DBEdit1Exit(QObject* Sender);
    // The types the user may use whose description is like the typed text.
    void b_ocorrenciaClick();

private:
    TF_Titulo_Pagar_Detalhe& m_editor;
};
