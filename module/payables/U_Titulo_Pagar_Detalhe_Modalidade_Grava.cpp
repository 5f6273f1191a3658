#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/payables/U_Modalidade_Pagamento_Bancos.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "module/payables/U_Titulo_Pagar_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScreenFit.h"

#include <QLineEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The payee's fields, read-only on a title with a separate payee.
const char* const CamposFavorecido[] = {"CODIGO_BANCO_FORNECEDOR",   "CODIGO_AGENCIA_FORNECEDOR",
                                        "DIGITO_AGENCIA_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR",
                                        "RAZAO_SOCIAL_FAVORECIDO",   "CONTA_CORRENTE_FORNECEDOR",
                                        "CNPJ_CPF_FAVORECIDO"};

// The payee's bank lookups of the bank tabs.
const char* const BotoesBancoFavorecido[] = {
    "SpeedButton29", "SpeedButton2", "SpeedButton8",  "psqBancoBB1",        "psqBancoReal1",
    "psqBancoUnb1",  "psqBancoCtb1", "psqBancoItau1", "psqBancoSantander1", "psqBancoBradesco"};

[[noreturn]] void Recusa(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtError, ui::mbOK);
    rtl::Abort();
}

void AvisoBanrisul(const QString& texto)
{
    ui::MessageBox(texto, u".:: Opção Não Disponível ::."_s, ui::MB_OK | ui::MB_ICONINFORMATION);
    rtl::Abort();
}

// The barcode edits and layout groups emptied at every showing: a form
// shown before keeps what its last row had in them. Sofisa's, Banrisul's
// and Safra's are left as they are.
const char* const GravaCodBarAoMostrar[] = {"ed_Codigo_Barra", "edtCodBarHSBC",      "edtCodBarBB",
                                            "edtCodBarReal",   "edtCodBarUnb",       "edtCodBarCtb",
                                            "edtCodBarItau",   "edtCodBarSantander", "edtCodBarBradesco"};
const char* const GravaLayoutAoMostrar[] = {"rg_Linha_Barra",
                                            "rgTipoLayoutHSBC",
                                            "rgTipoLayoutBB",
                                            "rgTipoLayoutReal",
                                            "rgTipoLayoutUnb",
                                            "rgTipoLayoutCtb",
                                            "rgTipoLayoutItau",
                                            "rgTipoLayoutSantander",
                                            "rgTipoLayoutBradesco",
                                            "RdGTipoLayoutSicoob",
                                            "RdGTipoLayoutTributosSicoob",
                                            "rgTipoLayoutSantanderCtaTriComCodigoBarra",
                                            "rgTipoLayoutBradescoCtaTriComCodigoBarra"};

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::FormShow(QObject* Sender)
{
    FirstTabField = DBEdit2;
    MainTable = &Linha();
    if (Linha().State() == db::DataSetState::Edit)
        leiaute_pagfor = Campo("LEIAUTE_PAGFOR").AsString();
    if (pnlPagadorItau)
        ui::setShown(pnlPagadorItau, false);
    MostraTabBanco();
    TF_DetailGrid2::FormShow(Sender);
    ui::fitToScreen(this);
    LimpaCodBarAoMostrar();
    AplicaFormaLancamentoBB();
    AjustaTelaModalidade();
    if (Novo())
        CopiaFornecedor();
    LimpaContaPix();
    const bool fechado = m_modalidades.Editor().v_nota_entrada_fechado;
    HabilitaControles(PageControl1, !fechado);
    for (QWidget* w : std::initializer_list<QWidget*>{DBEdit2, B_Novo, B_Grava})
        w->setEnabled(!fechado);
    if (auto* cadastraBancos = Controle<QToolButton>(u"SpeedButton7"_s))
        cadastraBancos->setEnabled(!fechado);
    if (Titulo().FieldByName(u"CODIGO_FAVORECIDO"_s).AsInteger() > 0)
        TravaFavorecido();
    const db::Field& banco = Campo("CODIGO_BANCO_FORNECEDOR");
    NovoCodBanco = banco.IsNull() ? 0 : int(banco.AsInteger());
    m_atualizaFornecedor = TAtualizaFornecedor::Nenhuma;
    B_AtualizaCadForn->setEnabled(!fechado && Titulo().FieldByName(u"CODIGO_FAVORECIDO"_s).AsInteger() == 0);
    MostraPaginasCodBarra();
    AbreLeitorCodBar();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCodBarAoMostrar()
{
    for (const char* nome : GravaCodBarAoMostrar)
        if (auto* e = Controle<QLineEdit>(QString::fromUtf8(nome)))
            e->clear();
    for (const char* nome : GravaLayoutAoMostrar)
        if (auto* g = Controle<ui::DataRadioGroup>(QString::fromUtf8(nome)))
            g->setItemIndex(0);
}

// A stored Banco do Brasil row takes the code of the payment form its
// description names, on every showing.
void TF_Titulo_Pagar_Detalhe_Modalidade::AplicaFormaLancamentoBB()
{
    if (!Linha().Active() || Campo("CODIGO_BANCO_MODALIDADE").AsInteger() != 1)
        return;
    const TBancoModalidade* bb = BancoModalidade(1, leiaute_pagfor);
    if (!bb)
        return;
    const QString descricao = Campo("DESCRICAO_MODALIDADE").AsString();
    for (int i = 0; i < int(bb->itens.size()); ++i)
        if (bb->itens[i].texto == descricao) {
            FormaLancamentoChange(*bb, i);
            return;
        }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CopiaFornecedor()
{
    const rtl::Variant fornecedor = Titulo().FieldByName(u"CODIGO_FORNECEDOR"_s).Value();
    const std::pair<const char*, const char*> copias[] = {
        {"CODIGO_BANCO_FORNECEDOR", "codigo_banco"},
        {"CONTA_CORRENTE_FORNECEDOR", "conta_corrente_fornecedor"},
        {"DIGITO_CONTA_FORNECEDOR", "digito_conta_corrente"},
        {"CODIGO_AGENCIA_FORNECEDOR", "codigo_agencia"},
        {"DIGITO_AGENCIA_FORNECEDOR", "digito_agencia"},
    };
    for (const auto& [campo, coluna] : copias) {
        db::Field& f = Campo(campo);
        if (!f.IsNull() && !f.AsString().isEmpty())
            continue;
        // A supplier without bank data leaves the field empty, silently.
        try {
            f.SetValue(BuscaValorCampo(u"KORDA_MAT.FORNECEDOR"_s, QString::fromUtf8(coluna),
                                       u"Codigo_Fornecedor"_s, QString(), fornecedor));
        } catch (const std::exception&) {
        }
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaContaPix()
{
    const QString codigo = Campo("MODALIDADE_PAGAMENTO").AsString();
    const bool chave = codigo == u"45";
    const bool qrcode = codigo == u"47" && Linha().State() == db::DataSetState::Edit;
    if (!chave && !qrcode)
        return;
    // A key of the kind "Dados Bancários" pays to the account: it keeps it.
    if (!(chave && Campo("TIPO_CHAVE").AsString() == u"05"))
        for (const char* campo :
             {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR",
              "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"})
            Campo(campo).Clear();
    if (chave)
        Campo("PIX_QRCODE").Clear();
    if (qrcode) {
        Campo("TIPO_CHAVE").Clear();
        Campo("CHAVE_PIX").Clear();
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TravaFavorecido()
{
    for (const char* nome : BotoesBancoFavorecido)
        if (auto* b = Controle<QWidget>(QString::fromUtf8(nome)))
            b->setEnabled(false);
    const QList<ui::DataEdit*> edits = findChildren<ui::DataEdit*>();
    for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
        ui::DataEdit* e = *it;
        for (const char* campo : CamposFavorecido)
            if (e->DataField().compare(QString::fromUtf8(campo), Qt::CaseInsensitive) == 0)
                ui::setReadOnly(e, true);
        if (ui::isReadOnly(e))
            ui::setControlColor(e, ui::clBtnFace);
    }
    for (ui::DataRadioGroup* g : findChildren<ui::DataRadioGroup*>())
        if (g->DataField().compare(u"TIPO_PESSOA_FAVORECIDO"_s, Qt::CaseInsensitive) == 0)
            ui::setReadOnly(g, true);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBM_chave_pixExit()
{
    const QString tipo = Campo("TIPO_CHAVE").AsString();
    db::Field& chave = Campo("CHAVE_PIX");
    const QString texto = chave.AsString();
    // A key of blanks only counts as no key.
    const bool vazia = texto.trimmed().isEmpty();
    if (tipo == u"02" && !vazia && !texto.contains(u'@'))
        Recusa(u"O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar."_s);
    if (tipo == u"03" && !vazia && texto.trimmed().size() != 11 && texto.trimmed().size() != 14)
        Recusa(u"Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar."_s);
    // E-mail and random keys are case-sensitive: they are stored as typed.
    if (tipo != u"02" && tipo != u"04" && texto != texto.toUpper())
        chave.SetAsString(texto.toUpper());
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_GravaClick(QObject* Sender)
{
    if (Campo("MODALIDADE_PAGAMENTO").AsString() == u"45")
        DBM_chave_pixExit();
    TF_DetailGrid2::B_GravaClick(Sender);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ChecaBanrisul()
{
    const QString modalidade = Campo("MODALIDADE_PAGAMENTO").AsString();
    auto* camara = Controle<ui::DataRadioGroup>(u"rgpBanrisulCamaraCompensacao"_s);
    auto* tipo = Controle<ui::DataRadioGroup>(u"ckb_Banrisul_tipo_chave_pix"_s);
    if (camara && camara->ItemIndex() == 2 && modalidade != u"45")
        AvisoBanrisul(
            u"Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\""_s);
    if (modalidade != u"45" || !tipo)
        return;
    if (tipo->ItemIndex() < 0)
        AvisoBanrisul(u"Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo "
                      u"\"Tipo PIX\" prenchido! Por favor verifique"_s);
    if (tipo->ItemIndex() <= 3 && edt_Banrisul_chave_pix &&
        edt_Banrisul_chave_pix->toPlainText().trimmed().isEmpty())
        AvisoBanrisul(u"Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo "
                      u"\"CHAVE PIX\" prenchido! Por favor verifique"_s);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::Grava()
{
    if (Campo("CODIGO_BANCO_MODALIDADE").AsInteger() == 41)
        ChecaBanrisul();
    SetaValorCampoBoleto(true);
    const bool fornecedor = m_atualizaFornecedor != TAtualizaFornecedor::Nenhuma;
    TF_DetailGrid2::Grava();
    if (fornecedor) {
        m_atualizaFornecedor = TAtualizaFornecedor::Nenhuma;
        ui::MessageDlg(u"Dados atualizados!"_s, ui::mtWarning, ui::mbOK);
    }
}
