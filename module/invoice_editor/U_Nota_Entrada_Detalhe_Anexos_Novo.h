#pragma once

#include "module/framework/C_DetailGrid5.h"

class QToolButton;
class TNota_Entrada_Anexos;

namespace ui {
class DataEdit;
class DataMemo;
} // namespace ui

// "Detalhes Anexos": one attachment of the invoice, its file and description.
class TF_Nota_Entrada_Detalhe_Anexos_Novo : public TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_Nota_Entrada_Detalhe_Anexos_Novo(QWidget* AOwner, TNota_Entrada_Anexos& Secao);
    ~TF_Nota_Entrada_Detalhe_Anexos_Novo() override;

    ui::DataEdit* edtArquivo = nullptr; // NOME_ARQUIVO, read only
    QToolButton* B_Anexo = nullptr;
    ui::DataMemo* edtDescricao = nullptr; // DESCRICAO

    // The full path of the file chosen since the form was shown (empty: none).
    QString arquivoAnexado;

    void FormShow(QObject* Sender) override;
    void B_AnexoClick();
    void B_NovoClick(QObject* Sender) override;
    // The chosen file is forgotten only once its row is stored.
    void Grava() override;

private:
    TNota_Entrada_Anexos& m_secao;
};

extern TF_Nota_Entrada_Detalhe_Anexos_Novo* F_Nota_Entrada_Detalhe_Anexos_Novo;
