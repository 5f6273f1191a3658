#pragma once

#include "module/framework/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemDataset.h"
#include "platform/db/Query.h"

#include <memory>

class QGridLayout;
class QLabel;
class QToolButton;
class QWidget;
class TTitulo_Pagar_Modalidade;
struct TArranjoModalidade;
struct TBancoModalidade;
struct TBoletoModalidade;
struct TTributoCodBarModalidade;
enum class TCondicaoArranjo;
struct TCampoModalidade;
struct TItemModalidade;

namespace db {
class Dataset;
class Field;
class Query;
} // namespace db

namespace serial {
class TComDataPacket;
class TComPort;
} // namespace serial

namespace ui {
class DataComboBox;
class DataEdit;
class DataMemo;
class DataRadioGroup;
class PageControl;
} // namespace ui

// What one collection barcode (bills and taxes) yields: the barcode, its four
// typed-line blocks with their check digits, the due date (0: none) and the
// value.
struct TCodBarFEBRABAN {
    QString codigoBarra;
    QString linhaDigitavelBloco1;
    QString linhaDigitavelBloco2;
    QString linhaDigitavelBloco3;
    QString linhaDigitavelBloco4;
    double DataVencimento = 0;
    double Valor = 0;
};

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
    // The lists of the paying banks whose payment forms come from the
    // database, reloaded for the row's bank by CarregaListasBanco.
    db::Query Q_ModalidadePagFor;
    db::Query Q_FinalidadeDocPagto;
    db::Query Q_CompTipoServicoPagto;
    db::Query Q_FinalidadeTedPagto;
    db::DataSource DS_ModalidadePagFor;
    db::DataSource DS_FinalidadeDocPagto;
    db::DataSource DS_CompTipoServicoPagto;
    db::DataSource DS_FinalidadeTedPagto;
    void CarregaListasBanco();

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

    // Boleto barcodes: the cut of the shown bank's barcode edit into the
    // row's fields, and the field grid written back into the row.
    void SetarCodBarraBoleto();
    void SetaValorCampoBoleto(bool todosCampos);
    static QString LinhaDigitavelParaCodBarra(const QString& Linha);
    // The fields of the barcode type of the row, one grid row each (in
    // memory only; the row's fields are what is stored).
    db::MemDataset Q_Grid;
    db::DataSource DS_Grid;

    // The serial barcode reader.
    void AbreLeitorCodBar();
    void B_LeitorClick(QObject* Sender);
    void ComDataPacketLeitorPacket(QObject* Sender, const QString& Packet);
    serial::TComPort* ComPortLeitor = nullptr;
    serial::TComDataPacket* ComDataPacketLeitor = nullptr;
    db::Query Q_ParametroPerifericos;
    QToolButton* B_Leitor = nullptr;

    // The supplier update from the row's account or PIX key; it is written
    // by the row's save.
    enum class TAtualizaFornecedor { Nenhuma, Pix, Conta };
    void B_AtualizaCadFornClick(QObject* Sender);
    void AtualizaContaFornecedor();
    TAtualizaFornecedor AtualizacaoFornecedor() const { return m_atualizaFornecedor; }
    QToolButton* B_AtualizaCadForn = nullptr;

    // Tax payments and PIX keys.
    static QString SQLTipoDocUnb();
    void CodigoPagamentoInssExit();
    void cxDBCheckBox1PropertiesChange();
    // The Citibank branch list, its lookup and the branch's name.
    static QString SQLFilialCitiBank();
    void psqFilialCitiBankClick();
    void dbeFilialCitiBankExit();
    void DBEdit11Exit();
    void ckb_Banrisul_tipo_chave_pixClick();
    // The Bradesco PAGFOR DOC/TED sheet.
    void AdrockRadioGroup2Click();
    void AdrockRadioGroup2Exit();
    void AdrockRadioGroup3Exit();
    ui::DataRadioGroup* AdrockRadioGroup2 = nullptr;   // DOC/TED kind (CAMPO_LIVRE)
    ui::DataRadioGroup* AdrockRadioGroup3 = nullptr;   // the row's purpose
    ui::DataRadioGroup* AdrockRadioGroup4 = nullptr;   // the title's purpose
    ui::DataRadioGroup* AdrockDBRadioGroup1 = nullptr; // account kind
    // The PAGFOR DDA sheet: account kind, then document kind.
    void cxDBRadioGroup10Exit();
    ui::DataRadioGroup* cxDBRadioGroup10 = nullptr;
    ui::DataRadioGroup* cxDBRadioGroup18 = nullptr;

protected:
    void hideEvent(QHideEvent* Event) override;

private:
    // The barcode pages.
    void CriaFolhaExtras(const TBancoModalidade& Banco, const QString& Folha, QWidget* Pagina);
    void CriaBoleto(const TBoletoModalidade& B, QWidget* Folha);
    void CriaTributoCodBar(const TTributoCodBarModalidade& T, QWidget* Folha);
    void CriaLeitor();
    const TBoletoModalidade* BoletoAtual() const;
    const TTributoCodBarModalidade* TributoCodBarAtual() const;
    void ConfereCodBar(const TBoletoModalidade& B, const QString& Texto);
    void CortaCodBarra(db::Query& Config, const QString& Texto);
    void CodBarExit(const TBoletoModalidade& B);
    void CodBarKeyDown(const TBoletoModalidade& B, int& Key);
    void CarregaCamposBoleto();
    void TipoCodBarExit(const TBoletoModalidade& B);
    void PesquisaTipoCodBar(const TBoletoModalidade& B);
    double TipoCodBarPadrao(double Banco) const;
    void rg_Linha_BarraClick();
    bool PreencheCodBarFEBRABAN(const QString& CodBar, TCodBarFEBRABAN& Registro);
    bool CodBarraTemVencimento(const QString& CodBar);
    double VencimentoFEBRABAN(const QString& CodBar) const;
    void AjustaLayoutCodBarraTributo(const QString& Letra);
    void CodBarTributoExit(const TTributoCodBarModalidade& T);
    void AplicaCodBarTributo(const TTributoCodBarModalidade& T, const QString& CodBar);
    void LinhaTributoExit(const TTributoCodBarModalidade& T, int Bloco);
    void GridAlterado(db::Field& Valor);
    bool m_carregandoGrid = false;
    bool m_escrevendoGrid = false;
    void CriaGrid();
    // Shows the row's barcode, its type's fields and the bills page's layout.
    void MostraPaginasCodBarra();
    // The payee's bank of the boleto pages and of the account pages.
    void LigaBancoBoleto(const TBoletoModalidade& B);
    void BancoBoletoExit(const TBoletoModalidade& B);
    void CriaFavorecidoBancos();
    void PropoeBancoFavorecido();
    void BancoContaExit(QWidget* Edit, int Saida);
    TAtualizaFornecedor ChecaAtualizacaoFornecedor();
    TAtualizaFornecedor m_atualizaFornecedor = TAtualizaFornecedor::Nenhuma;
    void LigaPix();
    static void ChavePixKeyPress(ui::DataRadioGroup* Grupo, ui::DataMemo* Chave, QChar& Key);
    void CriaTributoInss(const TBancoModalidade& Banco, QWidget* Folha);
    void CriaConteudoTributo(const TBancoModalidade& Banco, QWidget* Folha);
    void LigaInss();

    void CriaControles();
    void CriaAba(const TBancoModalidade& Banco);
    void CriaFavorecido(const TBancoModalidade& Banco, QWidget* Aba, QWidget* Cabecalho);
    void CriaFolhas(const TBancoModalidade& Banco, ui::PageControl* Paginas);
    void CriaTributo(const TBancoModalidade& Banco, QWidget* Folha);
    void CriaPix(const TBancoModalidade& Banco, QWidget* Folha);
    void Arranja(const TBancoModalidade& Banco, const TArranjoModalidade& Arranjo);
    bool CondicaoArranjo(TCondicaoArranjo Condicao) const;
    QWidget* ControleArranjo(const QString& Nome) const;
    QString TextoForma(const TBancoModalidade& Banco) const;
    // The controls the arrangements of some banks look for: the Citibank
    // branch, the HSBC account sheet's INSS code and groups, the FGTS boxes.
    void CriaControlesArranjo(const TBancoModalidade& Banco, const QString& Folha, QWidget* Pagina);
    void CriaPagFor(const QString& Folha, QWidget* Pagina);
    void CriaListas();
    void CriaSeletorLista(const TBancoModalidade& Banco, QGridLayout* Grade, QWidget* Pai);
    void CriaListasFolha(const QString& Folha, QWidget* Pagina);
    void AplicaCampos(const QList<TCampoModalidade>& Campos, const QString& Codigo);
    void RestauraBancoFavorecido();
    void ChecaItem(const TBancoModalidade& Banco, const TItemModalidade& Item);
    void AplicaRegrasBanco(const TBancoModalidade& Banco, const QString& Codigo);
    void PaineisTributo(const TBancoModalidade& Banco, const QString& Codigo);
    void PadroesFavorecido(const TBancoModalidade* Banco);
    bool IndicadorVisivel(const QString& Nome) const;
    void CopiaFornecedor();
    void LimpaContaPix();
    void LimpaCodBarAoMostrar();
    void AplicaFormaLancamentoBB();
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
