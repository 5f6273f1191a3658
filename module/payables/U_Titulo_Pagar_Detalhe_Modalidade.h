#pragma once

#include "module/framework/C_DetailGrid2.h"

#include <memory>

class QLabel;
class QWidget;
class TTitulo_Pagar_Modalidade;
struct TArranjoModalidade;
struct TBancoModalidade;
struct TCampoModalidade;
struct TItemModalidade;

namespace db {
class Dataset;
class Field;
class Query;
} // namespace db

namespace ui {
class DataComboBox;
class DataEdit;
class DataMemo;
class DataRadioGroup;
class PageControl;
} // namespace ui

// The payment-modality form: edits the current row of the title editor's
// Q_Titulo_Modalidade. One tab per paying bank (U_Modalidade_Pagamento_Bancos),
// of which only the row's bank's is shown; inside it the sheets of the
// bank's payment forms.
class TF_Titulo_Pagar_Detalhe_Modalidade : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Modalidade(TTitulo_Pagar_Modalidade& Modalidades);
    ~TF_Titulo_Pagar_Detalhe_Modalidade() override;

    // The paying bank's remittance layout ("CNAB 240" picks Bradesco's CNAB
    // 240 tab); kept between showings.
    QString leiaute_pagfor;
    // The payee bank for which the default barcode type was last applied.
    int NovoCodBanco = 0;

    QWidget* Panel1 = nullptr;
    ui::DataEdit* DBEdit2 = nullptr; // paying bank
    ui::DataEdit* DBText2 = nullptr; // its name
    ui::PageControl* PageControl1 = nullptr;
    ui::DataEdit* DBEdit1 = nullptr;         // the value of the Bradesco PAGFOR tab
    ui::DataComboBox* DBComboBox1 = nullptr; // the Bradesco PAGFOR chooser
    QWidget* pnlPagadorItau = nullptr;
    QWidget* Panel14 = nullptr;
    QWidget* pnlObservacao = nullptr;
    ui::DataMemo* edt_Banrisul_chave_pix = nullptr;
    std::unique_ptr<db::Query> Q_EmpresaLocal;

    // Shows the tab of the row's paying bank, then arranges it.
    void MostraTabBanco();
    // Arranges the shown tab for the row's payment form, then fills the
    // payee, payer and drawer defaults.
    void AjustaTelaModalidade();
    // A payment form chosen in a bank's chooser.
    void FormaLancamentoChange(const TBancoModalidade& Banco, int Item);
    void DBEdit2Exit(QObject* Sender);

    ui::PageControl* Paginas(const TBancoModalidade& Banco) const;
    template <class T> T* Controle(const QString& Nome) const { return findControl<T>(Nome); }

    void FormShow(QObject* Sender) override;
    void B_GravaClick(QObject* Sender) override;
    void Grava() override;

private:
    void CriaControles();
    void CriaAba(const TBancoModalidade& Banco);
    void CriaFavorecido(const TBancoModalidade& Banco, QWidget* Aba, QWidget* Cabecalho);
    void CriaFolhas(const TBancoModalidade& Banco, ui::PageControl* Paginas);
    void CriaTributo(const TBancoModalidade& Banco, QWidget* Folha);
    void CriaPix(const TBancoModalidade& Banco, QWidget* Folha);
    void Arranja(const TBancoModalidade& Banco, const TArranjoModalidade& Arranjo);
    void AplicaCampos(const QList<TCampoModalidade>& Campos, const QString& Codigo);
    void RestauraBancoFavorecido();
    void ChecaItem(const TBancoModalidade& Banco, const TItemModalidade& Item);
    void AplicaRegrasBanco(const TBancoModalidade& Banco, const QString& Codigo);
    void PaineisTributo(const TBancoModalidade& Banco, const QString& Codigo);
    void PadroesFavorecido(const TBancoModalidade* Banco);
    bool IndicadorVisivel(const QString& Nome) const;
    void CopiaFornecedor();
    void LimpaContaPix();
    void TravaFavorecido();
    void DBM_chave_pixExit();
    void ChecaBanrisul();

    db::Query& Linha() const;
    db::Field& Campo(const char* Nome) const;
    bool Novo() const;
    db::Dataset& Titulo() const;

    TTitulo_Pagar_Modalidade& m_modalidades;
};

extern TF_Titulo_Pagar_Detalhe_Modalidade* F_Titulo_Pagar_Detalhe_Modalidade;
