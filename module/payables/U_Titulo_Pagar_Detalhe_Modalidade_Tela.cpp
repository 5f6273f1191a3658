#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/payables/U_Modalidade_Pagamento_Bancos.h"
#include "module/payables/U_Modalidade_Pagamento_CodBarra.h"
#include "module/payables/U_Titulo_Pagar_Auxiliares.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/PageControl.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// An edit made editable or read-only with its look; a group only takes or
// refuses clicks.
void Editavel(QWidget* w, bool editavel)
{
    if (!w)
        return;
    if (qobject_cast<ui::DataRadioGroup*>(w))
        ui::setReadOnly(w, !editavel);
    else
        HabilitaCampo(w, editavel);
}

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaTelaModalidade()
{
    for (const TBancoModalidade& b : BancosModalidade())
        if (b.codigo == 237 && b.leiaute == u"CNAB 240")
            if (ui::PageControl* p = Paginas(b))
                p->setTabVisible(b.folhaPix, false);
    if (pnlObservacao)
        ui::setShown(pnlObservacao, false);
    const TBancoModalidade* banco =
        Linha().Active() ? BancoModalidade(int(Campo("CODIGO_BANCO_MODALIDADE").AsInteger()), leiaute_pagfor)
                         : nullptr;
    if (banco)
        AplicaRegrasBanco(*banco, Campo("MODALIDADE_PAGAMENTO").AsString());
    if (Linha().Active())
        PadroesFavorecido(banco);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AplicaRegrasBanco(const TBancoModalidade& Banco,
                                                           const QString& Codigo)
{
    AplicaCampos(Banco.ajuste, Codigo);
    for (const TArranjoModalidade& a : Banco.arranjos)
        if ((a.codigos.contains(Codigo) || a.codigos.contains(u"*"_s)) && !a.exceto.contains(Codigo) &&
            CondicaoArranjo(a.condicao))
            Arranja(Banco, a);
    if (!Banco.rotulosConta.isEmpty()) {
        const bool conta = !Banco.semConta.contains(Codigo);
        for (int i = 1; i < int(Banco.contaFornecedor.size()); ++i)
            if (QWidget* w = Controle<QWidget>(Banco.contaFornecedor[i]))
                w->setEnabled(conta);
        for (const QString& r : Banco.rotulosConta)
            if (QWidget* w = Controle<QWidget>(r))
                w->setEnabled(conta);
    }
    for (const TBotoesPorCodigo& b : Banco.botoes)
        if (auto* grupo = Controle<ui::DataRadioGroup>(b.grupo)) {
            for (int i = 0; i < int(b.codigos.size()); ++i)
                if (QRadioButton* botao = grupo->button(i))
                    botao->setEnabled(b.codigos[i].contains(Codigo));
            grupo->update();
        }
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::CondicaoArranjo(TCondicaoArranjo Condicao) const
{
    switch (Condicao) {
    case TCondicaoArranjo::Sempre:
        break;
    case TCondicaoArranjo::ComFgts:
        return Campo("PAGAMENTO_FGTS").AsInteger() == 1;
    case TCondicaoArranjo::SemFgts:
        return Campo("PAGAMENTO_FGTS").AsInteger() != 1;
    case TCondicaoArranjo::SemFavorecido:
        return Titulo().FieldByName(u"CODIGO_FAVORECIDO"_s).AsInteger() == 0;
    }
    return true;
}

QWidget* TF_Titulo_Pagar_Detalhe_Modalidade::ControleArranjo(const QString& Nome) const
{
    const qsizetype cerquilha = Nome.indexOf(u'#');
    if (cerquilha < 0)
        return Controle<QWidget>(Nome);
    auto* grupo = Controle<ui::DataRadioGroup>(Nome.left(cerquilha));
    return grupo ? grupo->button(Nome.mid(cerquilha + 1).toInt()) : nullptr;
}

QString TF_Titulo_Pagar_Detalhe_Modalidade::TextoForma(const TBancoModalidade& Banco) const
{
    const auto* seletor = Controle<QComboBox>(Banco.seletor);
    const QString texto = seletor ? seletor->currentText() : QString();
    return texto.isEmpty() ? Campo("DESCRICAO_MODALIDADE").AsString() : texto;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::Arranja(const TBancoModalidade& Banco, const TArranjoModalidade& A)
{
    ui::PageControl* paginas = Paginas(Banco);
    for (const auto& [nome, caption] : Banco.folhas) {
        Q_UNUSED(caption);
        if (nome != A.folha && (A.ocultas.contains(u"*"_s) || A.ocultas.contains(nome)))
            paginas->setTabVisible(nome, false);
    }
    if (!A.folha.isEmpty()) {
        paginas->setTabVisible(A.folha, true);
        if (!A.caption.isEmpty())
            paginas->setCaption(A.folha, QString(A.caption).replace(u"{forma}"_s, TextoForma(Banco)));
        if (A.ativa)
            paginas->setActivePage(A.folha);
    }
    if (A.nome >= 0)
        if (QWidget* w = Controle<QWidget>(Banco.painelNome))
            ui::setShown(w, A.nome == 1);
    if (A.documento >= 0)
        if (QWidget* w = Controle<QWidget>(Banco.painelDocumento))
            ui::setShown(w, A.documento == 1);
    if (!A.campoNovo.isEmpty() && Novo())
        Linha().FieldByName(A.campoNovo).SetAsString(A.valorNovo);
    for (const QString& n : A.habilita)
        if (QWidget* w = ControleArranjo(n))
            w->setEnabled(true);
    for (const QString& n : A.desabilita)
        if (QWidget* w = ControleArranjo(n))
            w->setEnabled(false);
    for (const QString& n : A.editaveis)
        Editavel(Controle<QWidget>(n), true);
    for (const QString& n : A.leitura)
        Editavel(Controle<QWidget>(n), false);
    if (!A.grupo.isEmpty())
        if (auto* g = Controle<ui::DataRadioGroup>(A.grupo); g && Editando(Linha()))
            Linha().FieldByName(g->DataField()).SetAsString(g->itemValue(A.item));
    for (const QString& n : A.mostra)
        if (QWidget* w = ControleArranjo(n))
            ui::setShown(w, true);
    for (const QString& n : A.esconde)
        if (QWidget* w = ControleArranjo(n))
            ui::setShown(w, false);
    const QString codigo = Campo("MODALIDADE_PAGAMENTO").AsString();
    AplicaCampos(A.campos, codigo);
    switch (A.acao) {
    case TAcaoArranjo::Nenhuma:
        break;
    case TAcaoArranjo::Tributo:
        PaineisTributo(Banco, codigo);
        break;
    case TAcaoArranjo::PagadorItau:
        if (pnlPagadorItau)
            ui::setShown(pnlPagadorItau, codigo == u"30" || codigo == u"31");
        break;
    case TAcaoArranjo::PainelDDA: {
        const db::Field& banco = Campo("CODIGO_BANCO_FORNECEDOR");
        if (Panel14)
            ui::setShown(Panel14, !banco.IsNull() && banco.AsInteger() != 237);
        break;
    }
    case TAcaoArranjo::Filial:
        dbeFilialCitiBankExit();
        break;
    case TAcaoArranjo::TipoDocTed:
        AdrockRadioGroup2Click();
        break;
    case TAcaoArranjo::BancoBoleto:
        if (Campo("CODIGO_BANCO_FORNECEDOR").AsInteger() > 0)
            if (const TBoletoModalidade* b = BoletoModalidade(Banco.codigo, Banco.leiaute))
                BancoBoletoExit(*b);
        break;
    }
    if (A.layoutTributo)
        AjustaLayoutCodBarraTributo(u"B"_s);
    if (A.boleto)
        CarregaCamposBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PaineisTributo(const TBancoModalidade& Banco, const QString& Codigo)
{
    const TPaineisTributo* p = ::PaineisTributo(Banco, Codigo);
    if (!p)
        return;
    if (auto* l = Controle<QLabel>(Banco.rotuloExercicio); l && !p->exercicio.isEmpty())
        l->setText(p->exercicio);
    for (int i = 0; i < int(Banco.paineisTributo.size()) && i < 10; ++i)
        if (QWidget* w = Controle<QWidget>(Banco.paineisTributo[i]); w && p->visiveis[i] >= 0)
            ui::setShown(w, p->visiveis[i] == 1);
    if (p->referencia >= 0)
        for (const QString& n : Banco.referenciaTributo)
            if (QWidget* w = Controle<QWidget>(n))
                w->setEnabled(p->referencia == 1);
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::IndicadorVisivel(const QString& Nome) const
{
    if (PageControl1->pageIndex(Nome) >= 0)
        return PageControl1->isTabVisible(Nome);
    const QWidget* w = Controle<QWidget>(Nome);
    return w && ui::isShown(w);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::PadroesFavorecido(const TBancoModalidade* Banco)
{
    if (!Editando(Linha()))
        return;
    db::Dataset& t = Titulo();
    const auto titulo = [&](const char* nome) -> db::Field& {
        return t.FieldByName(QString::fromUtf8(nome));
    };
    const bool novo = Novo();
    if (novo && Vazio(Campo("RAZAO_SOCIAL_FAVORECIDO")))
        Campo("RAZAO_SOCIAL_FAVORECIDO").SetValue(titulo("RAZAO_SOCIAL_FORNECEDOR").Value());
    Q_EmpresaLocal->Close();
    Q_EmpresaLocal->ParamByName(u"codigo_empresa"_s).SetValue(titulo("CODIGO_EMPRESA_LOCAL").Value());
    Q_EmpresaLocal->Open();
    if (Vazio(Campo("RAZAO_SOCIAL_SACADOR")))
        Campo("RAZAO_SOCIAL_SACADOR").SetValue(Campo("RAZAO_SOCIAL_FAVORECIDO").Value());
    if (!Q_EmpresaLocal->IsEmpty() && Vazio(Campo("RAZAO_SOCIAL_PAGADOR"))) {
        Campo("RAZAO_SOCIAL_PAGADOR").SetValue(Q_EmpresaLocal->FieldByName(u"RAZAO_SOCIAL"_s).Value());
        Campo("TIPO_PESSOA_PAGADOR").SetValue(Q_EmpresaLocal->FieldByName(u"TIPO_PESSOA"_s).Value());
        Campo("CNPJ_CPF_PAGADOR").SetValue(Q_EmpresaLocal->FieldByName(u"CGC"_s).Value());
    }
    if (novo && Vazio(Campo("CNPJ_CPF_FAVORECIDO"))) {
        Campo("TIPO_PESSOA_FAVORECIDO").SetValue(titulo("TIPO_PESSOA_FORNECEDOR").Value());
        Campo("CNPJ_CPF_FAVORECIDO").SetValue(titulo("CGC_FORNECEDOR").Value());
    }
    if (Vazio(Campo("CNPJ_CPF_SACADOR"))) {
        Campo("TIPO_PESSOA_SACADOR").SetValue(Campo("TIPO_PESSOA_FAVORECIDO").Value());
        Campo("CNPJ_CPF_SACADOR").SetValue(Campo("CNPJ_CPF_FAVORECIDO").Value());
    }
    if (novo && titulo("CODIGO_FAVORECIDO").AsInteger() != 0) {
        Campo("TIPO_PESSOA_FAVORECIDO").SetValue(titulo("TIPO_PESSOA_FAVORECIDO_CCE").Value());
        Campo("CNPJ_CPF_FAVORECIDO").SetAsString(titulo("CGC_FAVORECIDO").AsString());
        Campo("CODIGO_BANCO_FORNECEDOR").SetValue(titulo("CODIGO_BANCO_FAVORECIDO_CCE").Value());
        Campo("CODIGO_AGENCIA_FORNECEDOR").SetValue(titulo("AGENCIA_FAVORECIDO_CCE").Value());
        Campo("CONTA_CORRENTE_FORNECEDOR").SetValue(titulo("CONTA_FAVORECIDO_CCE").Value());
        Campo("DIGITO_AGENCIA_FORNECEDOR").SetValue(titulo("DIGITO_AGENCIA_CCE").Value());
        Campo("DIGITO_CONTA_FORNECEDOR").SetValue(titulo("DIGITO_CONTA_FAVORECIDO_CCE").Value());
        Campo("RAZAO_SOCIAL_FAVORECIDO").SetValue(titulo("RAZAO_FAVORECIDO").Value());
    }
    if (!novo || !Banco)
        return;
    if (!Campo("RAZAO_SOCIAL_FAVORECIDO").IsNull() && !IndicadorVisivel(Banco->indicadorNome))
        Campo("RAZAO_SOCIAL_FAVORECIDO").SetAsString(QString());
    if (!Campo("CNPJ_CPF_FAVORECIDO").IsNull() && !IndicadorVisivel(Banco->indicadorDocumento)) {
        Campo("TIPO_PESSOA_FAVORECIDO").SetAsString(QString());
        Campo("CNPJ_CPF_FAVORECIDO").SetAsString(QString());
    }
}
