// The pages for bills and taxes with a collection barcode (barcodes that
// begin with 8): the barcode or its typed line in four blocks, their check
// digits, and the due date and value read from the barcode.
#include "module/framework/U_Auxiliares.h"
#include "module/framework/U_Utilitarios_Digitos.h"
#include "module/payables/U_Modalidade_Pagamento_CodBarra.h"
#include "module/payables/U_Titulo_Pagar.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "module/payables/U_Titulo_Pagar_Modalidade.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

int Modulo(const QString& CodBar)
{
    const QChar c = CodBar.size() > 2 ? CodBar.at(2) : QChar();
    return c == u'6' || c == u'7' ? 10 : 11;
}

} // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::CriaTributoCodBar(const TTributoCodBarModalidade& T, QWidget* Folha)
{
    db::DataSource* ds = &m_modalidades.DS_Titulo_Modalidade;
    auto* painel = ui::create<QWidget>(Folha, u"pnlCodBar"_s + T.codBar);
    auto* g = new QGridLayout(painel);
    const auto edit = [&](const QString& nome, const QString& campo) {
        auto* e = ui::create<ui::DataEdit>(painel, nome);
        e->setDataSource(ds);
        e->setDataField(campo);
        return e;
    };
    auto* layout = ui::create<ui::DataRadioGroup>(painel, T.layout);
    layout->setTitle(u" Tipo Lay-Out "_s);
    layout->setItems({u"Código de Barra"_s, u"Linha Digitável"_s});
    layout->setItemIndex(0);
    g->addWidget(layout, 0, 0, 1, 4);
    g->addWidget(new QLabel(u"Código de Barras"_s, painel), 1, 0);
    ui::DataEdit* codbar = edit(T.codBar, u"CODIGO_BARRA_BOLETO"_s);
    g->addWidget(codbar, 1, 1, 1, 3);
    auto* limpaCodBar = ui::create<QToolButton>(painel, T.limpaCodBar);
    limpaCodBar->setText(u"X"_s);
    g->addWidget(limpaCodBar, 1, 4);
    g->addWidget(new QLabel(u"Linha Digitável"_s, painel), 2, 0);
    QList<ui::DataEdit*> blocos;
    for (int i = 0; i < 4; ++i) {
        ui::DataEdit* b = edit(T.blocos[i], u"LINHA_DIGITAVEL_BLOCO"_s + QString::number(i + 1));
        b->setMaxLength(12);
        g->addWidget(b, 3, i);
        blocos << b;
    }
    auto* limpaLinha = ui::create<QToolButton>(painel, T.limpaLinha);
    limpaLinha->setText(u"X"_s);
    g->addWidget(limpaLinha, 3, 4);
    g->addWidget(new QLabel(u"Vencimento"_s, painel), 4, 0);
    g->addWidget(edit(T.vencimento, u"DATA_VENCIMENTO_BOLETO"_s), 4, 1);
    g->addWidget(new QLabel(u"Valor"_s, painel), 4, 2);
    g->addWidget(edit(T.valor, u"VALOR"_s), 4, 3);
    g->addWidget(new QLabel(u"Pagamento"_s, painel), 5, 0);
    g->addWidget(edit(T.pagamento, u"DATA_PAGAMENTO_BOLETO"_s), 5, 1);
    Folha->layout()->addWidget(painel);

    const TTributoCodBarModalidade* t = &T;
    ui::events(layout).OnClick = [this, layout](QObject*) {
        AjustaLayoutCodBarraTributo(layout->ItemIndex() == 1 ? u"L"_s : u"B"_s);
    };
    ui::events(codbar).OnExit = [this, t](QObject*) { CodBarTributoExit(*t); };
    for (int i = 0; i < 4; ++i)
        ui::events(blocos[i]).OnExit = [this, t, i](QObject*) { LinhaTributoExit(*t, i); };
    ui::events(limpaCodBar).OnClick = [this, codbar](QObject*) {
        codbar->setText(QString());
        codbar->setFocus();
        if (Editando(Linha()))
            Campo("CODIGO_BARRA_BOLETO").Clear();
    };
    ui::events(limpaLinha).OnClick = [this, blocos](QObject*) {
        for (ui::DataEdit* b : blocos)
            b->setText(QString());
        if (Editando(Linha())) {
            Campo("LINHA_DIGITAVEL_BOLETO").Clear();
            for (const char* c : {"LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2",
                                  "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4"})
                Campo(c).Clear();
        }
    };
}

const TTributoCodBarModalidade* TF_Titulo_Pagar_Detalhe_Modalidade::TributoCodBarAtual() const
{
    if (!Linha().Active())
        return nullptr;
    return TributoCodBarModalidade(int(Campo("CODIGO_BANCO_MODALIDADE").AsInteger()), leiaute_pagfor);
}

// The due date the free field of a collection barcode begins with, when it
// is a date not before the title's emission; 0 otherwise.
double TF_Titulo_Pagar_Detalhe_Modalidade::VencimentoFEBRABAN(const QString& CodBar) const
{
    const QString livre = CodBar.mid(1, 1) == u"6" ? CodBar.mid(23, 21) : CodBar.mid(19, 25);
    bool okAno = false, okMes = false, okDia = false;
    const int ano = livre.mid(0, 4).toInt(&okAno);
    const int mes = livre.mid(4, 2).toInt(&okMes);
    const int dia = livre.mid(6, 2).toInt(&okDia);
    rtl::TDateTime data = 0;
    if (livre.size() < 8 || !okAno || !okMes || !okDia || !rtl::TryEncodeDate(ano, mes, dia, data))
        return 0;
    const db::Field& emissao = Titulo().FieldByName(u"DATA_EMISSAO"_s);
    if (!emissao.IsNull() && data < std::floor(emissao.AsDateTime()))
        return 0;
    return data;
}

// A barcode that is not one of 44 digits beginning with 8 is refused before
// anything is read from it.
bool TF_Titulo_Pagar_Detalhe_Modalidade::PreencheCodBarFEBRABAN(const QString& CodBar, TCodBarFEBRABAN& R)
{
    R = TCodBarFEBRABAN{};
    if (CodBar.size() != 44 || !CodBar.startsWith(u'8') || !SoDigitos(CodBar)) {
        ui::MessageDlg(u"Atenção! Quantidade de dígitos do Código de Barra Incorreta!"_s, ui::mtError,
                       ui::mbOK);
        return false;
    }
    R.codigoBarra = CodBar;
    const int modulo = Modulo(CodBar);
    if (DigitoArrecadacao(CodBar.mid(0, 3) + CodBar.mid(4, 40), modulo) != CodBar.mid(3, 1).toInt()) {
        ui::MessageDlg(u"Atenção! Dígito Verificador não confere!"_s, ui::mtError, ui::mbOK);
        R = TCodBarFEBRABAN{};
        return false;
    }
    R.Valor = CodBar.mid(4, 11).toLongLong() / 100.0;
    R.DataVencimento = VencimentoFEBRABAN(CodBar);
    QString* blocos[] = {&R.linhaDigitavelBloco1, &R.linhaDigitavelBloco2, &R.linhaDigitavelBloco3,
                         &R.linhaDigitavelBloco4};
    for (int i = 0; i < 4; ++i) {
        const QString b = CodBar.mid(i * 11, 11);
        *blocos[i] = b + QString::number(DigitoArrecadacao(b, modulo));
    }
    return true;
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::CodBarraTemVencimento(const QString& CodBar)
{
    return CodBar.size() == 44 && VencimentoFEBRABAN(CodBar) > 0;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaLayoutCodBarraTributo(const QString& Letra)
{
    const TTributoCodBarModalidade* t = TributoCodBarAtual();
    if (!t)
        return;
    const bool barra = Letra == u"B";
    ui::setReadOnly(Controle<QWidget>(t->codBar), !barra);
    for (const QString& b : t->blocos)
        ui::setReadOnly(Controle<QWidget>(b), barra);
    ui::setReadOnly(Controle<QWidget>(t->vencimento),
                    CodBarraTemVencimento(Campo("CODIGO_BARRA_BOLETO").AsString()));
    ui::setReadOnly(Controle<QWidget>(t->valor), true);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarTributoExit(const TTributoCodBarModalidade& T)
{
    const QString texto = Controle<ui::DataEdit>(T.codBar)->text();
    AplicaCodBarTributo(T, texto);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AplicaCodBarTributo(const TTributoCodBarModalidade& T,
                                                             const QString& CodBar)
{
    if (CodBar.isEmpty())
        return;
    TCodBarFEBRABAN r;
    if (!PreencheCodBarFEBRABAN(CodBar, r))
        rtl::Abort();
    if (!Editando(Linha()))
        return;
    Campo("CODIGO_BARRA_BOLETO").SetAsString(r.codigoBarra);
    if (r.DataVencimento > 0)
        Campo("DATA_VENCIMENTO_BOLETO").SetAsDateTime(r.DataVencimento);
    Campo("LINHA_DIGITAVEL_BLOCO1").SetAsString(r.linhaDigitavelBloco1);
    Campo("LINHA_DIGITAVEL_BLOCO2").SetAsString(r.linhaDigitavelBloco2);
    Campo("LINHA_DIGITAVEL_BLOCO3").SetAsString(r.linhaDigitavelBloco3);
    Campo("LINHA_DIGITAVEL_BLOCO4").SetAsString(r.linhaDigitavelBloco4);
    Campo("LINHA_DIGITAVEL_BOLETO")
        .SetAsString(r.linhaDigitavelBloco1 + r.linhaDigitavelBloco2 + r.linhaDigitavelBloco3 +
                     r.linhaDigitavelBloco4);
    Campo("VALOR").SetAsFloat(r.Valor);
    if (T.valorDocumento)
        Campo("VALOR_DOCUMENTO").SetAsFloat(r.Valor);
    ui::setReadOnly(Controle<QWidget>(T.vencimento), r.DataVencimento > 0);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LinhaTributoExit(const TTributoCodBarModalidade& T, int Bloco)
{
    if (Controle<ui::DataRadioGroup>(T.layout)->ItemIndex() != 1)
        return;
    QStringList blocos;
    for (const QString& b : T.blocos)
        blocos << Controle<ui::DataEdit>(b)->text();
    const QString bloco = blocos[Bloco];
    if (bloco.isEmpty())
        return;
    const auto recusa = [&](TFocoBloco foco, const QString& texto, ui::MsgDlgType tipo) {
        ui::MessageDlg(texto, tipo, ui::mbOK);
        const QString alvo = foco == TFocoBloco::CodBar   ? T.codBar
                             : foco == TFocoBloco::Bloco1 ? T.blocos[0]
                                                          : T.blocos[Bloco];
        Controle<QWidget>(alvo)->setFocus();
        rtl::Abort();
    };
    if (bloco.size() != 12)
        recusa(T.focoTamanho,
               u"Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique."_s,
               ui::mtWarning);
    if (blocos[0].size() < 12)
        recusa(
            T.focoBloco1,
            u"Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique."_s,
            ui::mtWarning);
    if (!SoDigitos(bloco) ||
        bloco.mid(11, 1) != QString::number(DigitoArrecadacao(bloco.left(11), Modulo(blocos[0]))))
        recusa(T.focoDigito, u"Atenção! Dígito Verificardo não confere!"_s, ui::mtError);
    if (blocos.join(QString()).size() != 48)
        return;
    QString codbar;
    for (const QString& b : blocos)
        codbar += b.left(11);
    AplicaCodBarTributo(T, codbar);
}
