#pragma once

#include "module/framework/C_DetailGrid2.h"

#include <functional>

class QToolButton;
class TF_Titulo_Pagar_Detalhe;

namespace ui {
class DataEdit;
class DataMemo;
} // namespace ui

// One stored file of a title: the file chosen and its description, on the
// editor's Q_TituloPagarAnexos. The file's bytes are written after the row.
class TF_Titulo_Pagar_Detalhe_Anexos : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos(TF_Titulo_Pagar_Detalhe& Editor);

    ui::DataEdit* edtArquivo = nullptr;
    QToolButton* B_Anexo = nullptr;
    ui::DataMemo* edtDescricao = nullptr;

    // The full path of the file chosen since the dialog was shown.
    QString arquivoAnexado;
    // Asks the user for a file (an empty path when cancelled).
    std::function<QString()> EscolheArquivo;

    void FormShow(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void B_AnexoClick();

private:
    TF_Titulo_Pagar_Detalhe& m_editor;
};
