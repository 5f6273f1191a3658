// The payee's bank of a payment: the paying bank of the header with the
// payee bank it proposes, the payee-bank edits of the account and boleto
// pages with their lookups and names, the default barcode type of a boleto's
// bank, and the supplier update from the row's account or PIX key.
#include "module/collection/U_Banco.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/payables/U_Modalidade_Pagamento_Bancos.h"
#include "module/payables/U_Modalidade_Pagamento_CodBarra.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Auxiliares.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "module/payables/U_Titulo_Pagar_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The name of a bank; empty when there is none.
QString NomeBanco(const rtl::Variant& Codigo, bool Remessa = false)
{
    if (Codigo.isNull() || Codigo.toString().trimmed().isEmpty())
        return {};
    db::Query q(&DataModule_Library->Database1);
    q.SQL.SetText(u"SELECT NOME FROM KORDA_FIN.BANCO WHERE CODIGO_BANCO = :codigo_banco"_s +
                  (Remessa ? u" AND REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL"_s : QString()));
    q.ParamByName(u"codigo_banco"_s).SetValue(Codigo);
    q.Open();
    return q.IsEmpty() ? QString() : q.FieldByName(u"NOME"_s).AsString();
}

rtl::Variant PesquisaBanco(bool Remessa)
{
    TF_PesquisaGlobal& p = *F_PesquisaGlobal;
    p.Query.Close();
    p.Query.SQL.Clear();
    p.Query.SQL.Add(u"select /*PRG #6018 */ NOME \"Nome\", CODIGO_BANCO \"Código\"\n"
                    u"  from KORDA_FIN.BANCO\n"
                    u" where NOME like :WordSearch"_s +
                    (Remessa ? u"\n   and REMESSA_PAGAMENTO_ELETRONICO is not null"_s : QString()));
    p.ResultField = 2;
    p.WordSearch = true;
    return p.Open();
}

// The exits of the account pages' payee-bank edits.
enum class TSaidaConta { A, B, BHsbc, BB, C, D };

struct TContaFavorecido {
    int banco;
    const char16_t* leiaute;
    const char16_t* pesquisa;
    TSaidaConta saida;
};

const TContaFavorecido ContasFavorecido[] = {
    {237, u"-CNAB 240", u"SpeedButton2", TSaidaConta::B},
    {399, u"", u"SpeedButton8", TSaidaConta::BHsbc},
    {1, u"", u"psqBancoBB1", TSaidaConta::BB},
    {356, u"", u"psqBancoReal1", TSaidaConta::C},
    {409, u"", u"psqBancoUnb1", TSaidaConta::C},
    {745, u"", u"psqBancoCtb1", TSaidaConta::C},
    {341, u"", u"psqBancoItau1", TSaidaConta::C},
    {33, u"", u"psqBancoSantander1", TSaidaConta::C},
    {237, u"CNAB 240", u"psqBancoBradesco", TSaidaConta::D},
    {756, u"", u"SpeedButton29", TSaidaConta::A},
    {637, u"", u"btnSofisaBancoFornecedor", TSaidaConta::A},
    {41, u"", u"btnBanrisulBancoFornecedor", TSaidaConta::A},
    {422, u"", u"btnSafraBancoFornecedor", TSaidaConta::A},
};

QString EditBancoConta(const TBancoModalidade& b)
{
    return b.contaFornecedor.isEmpty() ? u"dbBancoForn"_s + b.sufixo : b.contaFornecedor[0];
}

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaFavorecidoBancos()
{
    auto* pagador = ui::create<QToolButton>(Panel1, u"SpeedButton6"_s);
    pagador->setText(u"..."_s);
    pagador->setToolTip(u"Pesquisa Banco"_s);
    pagador->setFocusPolicy(Qt::NoFocus);
    qobject_cast<QGridLayout*>(Panel1->layout())->addWidget(pagador, 0, 3);
    ui::events(pagador).OnClick = [this](QObject*) {
        DBEdit2->setFocus();
        const rtl::Variant v = PesquisaBanco(true);
        if (v.isNull() || !Editando(Linha()))
            return;
        Campo("CODIGO_BANCO_MODALIDADE").SetAsFloat(v.toFloat());
        DBEdit2Exit(DBEdit2);
    };
    ui::events(DBEdit2).OnKeyDown = [pagador](QObject*, int& Key, Qt::KeyboardModifiers) {
        if (Key == Qt::Key_F3)
            pagador->click();
    };
    // The bank register, for a bank the lookups do not list yet.
    const auto cadastraBancos = [this](QWidget* dono, const QString& nome) {
        auto* b = ui::create<QToolButton>(dono, nome);
        b->setText(u"Cadastrar Bancos"_s);
        b->setToolTip(u"Cadastrar Bancos"_s);
        b->setFocusPolicy(Qt::NoFocus);
        ui::events(b).OnClick = [this](QObject*) { TF_Banco::Cadastra(this); };
        return b;
    };
    qobject_cast<QGridLayout*>(Panel1->layout())->addWidget(cadastraBancos(Panel1, u"SpeedButton7"_s), 0, 4);
    for (const TContaFavorecido& c : ContasFavorecido) {
        const TBancoModalidade* banco = BancoModalidade(c.banco, QString::fromUtf16(c.leiaute).remove(u'-'));
        if (QString::fromUtf16(c.leiaute).startsWith(u'-'))
            banco = BancoModalidade(c.banco, QString());
        auto* edit = banco ? Controle<ui::DataEdit>(EditBancoConta(*banco)) : nullptr;
        if (!edit)
            continue;
        auto* botao = ui::create<QToolButton>(edit->parentWidget(), QString::fromUtf16(c.pesquisa));
        botao->setText(u"..."_s);
        botao->setToolTip(u"Pesquisa Banco"_s);
        botao->setFocusPolicy(Qt::NoFocus);
        auto* g = qobject_cast<QGridLayout*>(edit->parentWidget()->layout());
        const int i = g->indexOf(edit);
        int linha = 0, coluna = 0, l2 = 0, c2 = 0;
        g->getItemPosition(i, &linha, &coluna, &l2, &c2);
        g->addWidget(botao, linha, coluna + 1);
        if (QStringView(c.pesquisa) == u"btnSafraBancoFornecedor")
            g->addWidget(cadastraBancos(edit->parentWidget(), u"btnCadastraBancoSafra"_s), linha, coluna + 2);
        const TSaidaConta saida = c.saida;
        ui::events(edit).OnExit = [this, edit, saida](QObject*) { BancoContaExit(edit, int(saida)); };
        ui::events(botao).OnClick = [this, edit, saida](QObject*) {
            edit->setFocus();
            const rtl::Variant v = PesquisaBanco(false);
            if (v.isNull() || !Editando(Linha()))
                return;
            Campo("CODIGO_BANCO_FORNECEDOR").SetAsFloat(v.toFloat());
            BancoContaExit(edit, int(saida));
        };
        ui::events(edit).OnKeyDown = [botao](QObject*, int& Key, Qt::KeyboardModifiers) {
            if (Key == Qt::Key_F3 && botao->isEnabled())
                botao->click();
        };
    }
    B_AtualizaCadForn = AdicionaBotao(ToolBar1, u"B_AtualizaCadForn"_s, u"&Atualizar Fornecedor"_s,
                                      u"Atualizar dados de conta corrente no cadastro do fornecedor"_s, 120);
    ui::events(B_AtualizaCadForn).OnClick =
        ui::method(this, &TF_Titulo_Pagar_Detalhe_Modalidade::B_AtualizaCadFornClick);
    for (ui::DataEdit* e : findChildren<ui::DataEdit*>())
        if (e->DataField() == u"RAZAO_SOCIAL_FAVORECIDO")
            ui::events(e).OnExit = [this](QObject*) {
                if (Editando(Linha()) && !EmBranco(Campo("RAZAO_SOCIAL_FAVORECIDO")))
                    Campo("TIPO_PESSOA_FAVORECIDO").SetAsString(u"F"_s);
            };
    if (auto* cnpj = Controle<ui::DataEdit>(u"dbCnpjFavorecidoHSBC"_s))
        ui::events(cnpj).OnExit = [this](QObject*) {
            if (Editando(Linha()) && Campo("FINALIDADE_DOC").IsNull())
                Campo("FINALIDADE_DOC").SetAsString(u"20"_s);
        };
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBEdit2Exit(QObject*)
{
    const db::Field& banco = Campo("CODIGO_BANCO_MODALIDADE");
    if (!banco.IsNull() && banco.AsFloat() != 0) {
        if (Editando(Linha()))
            PropoeBancoFavorecido();
        db::Query q(&DataModule_Library->Database1);
        q.SQL.SetText(u"SELECT NOME, LEIAUTE_PAGFOR FROM KORDA_FIN.BANCO\n"
                      u" WHERE CODIGO_BANCO = :codigo_banco AND REMESSA_PAGAMENTO_ELETRONICO IS NOT NULL"_s);
        q.ParamByName(u"codigo_banco"_s).SetValue(banco.Value());
        q.Open();
        if (Editando(Linha()))
            Campo("BANCO_MODALIDADE")
                .SetValue(q.IsEmpty() ? rtl::Variant() : q.FieldByName(u"NOME"_s).Value());
        leiaute_pagfor = q.IsEmpty() ? QString() : q.FieldByName(u"LEIAUTE_PAGFOR"_s).AsString();
        if (leiaute_pagfor.trimmed().isEmpty()) {
            ui::MessageDlg(u"Banco não Localizado! Por favor, verifique!"_s, ui::mtError, ui::mbOK);
            for (const TBancoModalidade& b : BancosModalidade())
                PageControl1->setTabVisible(b.aba, false);
            rtl::Abort();
        }
    }
    MostraTabBanco();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PropoeBancoFavorecido()
{
    db::Field& favorecido = Campo("CODIGO_BANCO_FORNECEDOR");
    const bool novo = Novo();
    if (novo && !favorecido.IsNull())
        return;
    if (favorecido.ReadOnly)
        return;
    RestauraBancoFavorecido();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::BancoContaExit(QWidget* Edit, int Saida)
{
    if (!Linha().Active())
        return;
    const db::Field& codigo = Campo("CODIGO_BANCO_FORNECEDOR");
    const auto nome = [&] { return NomeBanco(codigo.Value()); };
    const auto escreve = [&](const QString& n) {
        if (Editando(Linha()))
            Campo("BANCO_CREDITO").SetAsString(n);
    };
    switch (TSaidaConta(Saida)) {
    case TSaidaConta::A: {
        if (qobject_cast<ui::DataEdit*>(Edit)->text().trimmed().isEmpty())
            return;
        const QString n = nome();
        if (n.isEmpty()) {
            ui::MessageDlg(u"Banco do Fornecedor não Localizado! Por favor, verifique!"_s, ui::mtError,
                           ui::mbOK);
            if (Editando(Linha()))
                Campo("BANCO_CREDITO").Clear();
            rtl::Abort();
        }
        escreve(n);
        return;
    }
    case TSaidaConta::BHsbc:
        if (EmBranco(codigo) || codigo.AsFloat() == 0)
            return;
        [[fallthrough]];
    case TSaidaConta::B:
        try {
            escreve(nome());
        } catch (const std::exception&) {
        }
        return;
    case TSaidaConta::BB:
        if (!EmBranco(codigo))
            escreve(nome());
        if (!EmBranco(codigo) && codigo.AsInteger() == 1 && Editando(Linha()))
            Campo("CODIGO_COMPENSACAO").Clear();
        return;
    case TSaidaConta::C:
    case TSaidaConta::D: {
        if (EmBranco(codigo)) {
            if (Editando(Linha()))
                Campo("BANCO_CREDITO").Clear();
            return;
        }
        const QString n = nome();
        escreve(n);
        if (TSaidaConta(Saida) == TSaidaConta::D && n.isEmpty()) {
            ui::MessageDlg(u"Banco não encontrado. Verifique!"_s, ui::mtError, ui::mbOK);
            Edit->setFocus();
        }
        return;
    }
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LigaBancoBoleto(const TBoletoModalidade& B)
{
    auto* edit = Controle<ui::DataEdit>(B.bancoEdit);
    auto* botao = Controle<QToolButton>(B.pesquisaBanco);
    const TBoletoModalidade* b = &B;
    ui::events(edit).OnExit = [this, b](QObject*) { BancoBoletoExit(*b); };
    ui::events(botao).OnClick = [this, b, edit](QObject*) {
        edit->setFocus();
        const rtl::Variant v = PesquisaBanco(false);
        if (v.isNull() || !Editando(Linha()))
            return;
        Campo("CODIGO_BANCO_FORNECEDOR").SetAsFloat(v.toFloat());
        BancoBoletoExit(*b);
    };
    ui::events(edit).OnKeyDown = [b, edit, botao](QObject*, int& Key, Qt::KeyboardModifiers) {
        if (Key == Qt::Key_F3 && (!b->f3BancoHabilitado || edit->isEnabled()))
            botao->click();
    };
}

void TF_Titulo_Pagar_Detalhe_Modalidade::BancoBoletoExit(const TBoletoModalidade& B)
{
    if (!Linha().Active())
        return;
    const db::Field& codigo = Campo("CODIGO_BANCO_FORNECEDOR");
    const QString nome = NomeBanco(codigo.Value());
    Controle<QLabel>(B.rotuloBanco)->setText(nome);
    if (B.bancoNaoEncontrado && nome.isEmpty() && !EmBranco(codigo)) {
        ui::MessageDlg(u"Banco não encontrado. Verifique!"_s, ui::mtError, ui::mbOK);
        Controle<QWidget>(B.bancoEdit)->setFocus();
    }
    const bool outroBanco = !Controle<ui::DataEdit>(B.bancoEdit)->text().trimmed().isEmpty() &&
                            (codigo.IsNull() ? 0 : int(codigo.AsInteger())) != NovoCodBanco;
    if (!outroBanco && !EmBranco(Campo("ID_TIPO_CODBAR"))) {
        TipoCodBarExit(B);
        return;
    }
    const double padrao = EmBranco(codigo) ? 0 : TipoCodBarPadrao(codigo.AsFloat());
    NovoCodBanco = codigo.IsNull() ? 0 : int(codigo.AsInteger());
    if (padrao > 0 && Editando(Linha()))
        Campo("ID_TIPO_CODBAR").SetAsFloat(padrao);
    TipoCodBarExit(B);
}

// The supplier's register takes the row's account or PIX key with the row's
// save, in its transaction: a save that fails leaves the supplier as it was.
void TF_Titulo_Pagar_Detalhe_Modalidade::B_AtualizaCadFornClick(QObject*)
{
    if (ui::MessageDlg(u"Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no "
                       u"cadastro do fornecedor?"_s,
                       ui::mtInformation, ui::mbYes | ui::mbNo) != ui::mrYes)
        return;
    try {
        if (!VerificaPermissao(u"Alterar"_s, u"F_Fornecedor"_s)) {
            ui::MessageDlg(u"Usuário sem permissão para alterar o cadastro do fornecedor!"_s, ui::mtWarning,
                           ui::mbOK);
            rtl::Abort();
        }
        m_atualizaFornecedor = ChecaAtualizacaoFornecedor();
    } catch (...) {
        m_atualizaFornecedor = TAtualizaFornecedor::Nenhuma;
        ui::MessageDlg(u"Não foi possível atualizar os dados no cad. do forncedor!"_s, ui::mtWarning,
                       ui::mbOK);
        rtl::Abort();
    }
    ui::MessageDlg(u"Os dados serão atualizados no cadastro do fornecedor ao gravar a modalidade."_s,
                   ui::mtInformation, ui::mbOK);
}

TF_Titulo_Pagar_Detalhe_Modalidade::TAtualizaFornecedor
TF_Titulo_Pagar_Detalhe_Modalidade::ChecaAtualizacaoFornecedor()
{
    const int banco = int(Campo("CODIGO_BANCO_MODALIDADE").AsInteger());
    const QString modalidade = Campo("MODALIDADE_PAGAMENTO").AsString();
    if ((banco == 341 || banco == 237 || banco == 41 || banco == 637) &&
        (modalidade == u"45" || modalidade == u"47")) {
        DBM_chave_pixExit();
        return TAtualizaFornecedor::Pix;
    }
    // Agency and account are stored as typed, leading zeros included; they
    // are digits only.
    const QString agencia = Campo("CODIGO_AGENCIA_FORNECEDOR").AsString().trimmed();
    const QString conta = Campo("CONTA_CORRENTE_FORNECEDOR").AsString().trimmed();
    if (!SoDigitos(agencia) || !SoDigitos(conta))
        throw std::runtime_error("agência ou conta com caracteres que não são dígitos");
    return TAtualizaFornecedor::Conta;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AtualizaContaFornecedor()
{
    if (m_atualizaFornecedor == TAtualizaFornecedor::Nenhuma)
        return;
    try {
        const TAtualizaFornecedor tipo = ChecaAtualizacaoFornecedor();
        db::Query q(&DataModule_Library->Database1);
        if (tipo == TAtualizaFornecedor::Pix) {
            q.SQL.SetText(u"UPDATE /*PRG #6018 */ KORDA_MAT.FORNECEDOR\n"
                          u"   SET TIPO_CHAVE = :tipo_chave, CHAVE_PIX = :chave_pix\n"
                          u" WHERE CODIGO_FORNECEDOR = :fornecedor"_s);
            q.ParamByName(u"tipo_chave"_s).SetAsString(Campo("TIPO_CHAVE").AsString());
            q.ParamByName(u"chave_pix"_s).SetAsString(Campo("CHAVE_PIX").AsString());
        } else {
            q.SQL.SetText(
                u"UPDATE /*PRG #6018 */ KORDA_MAT.FORNECEDOR\n"
                u"   SET CODIGO_BANCO = :banco, CODIGO_AGENCIA = :agencia, DIGITO_AGENCIA = "
                u":digito_agencia,\n"
                u"       CONTA_CORRENTE_FORNECEDOR = :conta, DIGITO_CONTA_CORRENTE = :digito_conta\n"
                u" WHERE CODIGO_FORNECEDOR = :fornecedor"_s);
            q.ParamByName(u"banco"_s).SetValue(Campo("CODIGO_BANCO_FORNECEDOR").Value());
            q.ParamByName(u"agencia"_s).SetAsString(Campo("CODIGO_AGENCIA_FORNECEDOR").AsString().trimmed());
            q.ParamByName(u"digito_agencia"_s).SetAsString(Campo("DIGITO_AGENCIA_FORNECEDOR").AsString());
            q.ParamByName(u"conta"_s).SetAsString(Campo("CONTA_CORRENTE_FORNECEDOR").AsString().trimmed());
            q.ParamByName(u"digito_conta"_s).SetAsString(Campo("DIGITO_CONTA_FORNECEDOR").AsString());
        }
        q.ParamByName(u"fornecedor"_s).SetAsFloat(Titulo().FieldByName(u"CODIGO_FORNECEDOR"_s).AsFloat());
        q.ExecSQL();
    } catch (...) {
        ui::MessageDlg(u"Não foi possível atualizar os dados no cad. do forncedor!"_s, ui::mtWarning,
                       ui::mbOK);
        rtl::Abort();
    }
}
