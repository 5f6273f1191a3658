// The tab "Tributação Monofásica": the fuel ICMS subject to retention and
// retained before, their release boxes, which fields each monophasic ICMS
// situation opens, and the captions of the ICMS tab in monophasic mode.
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_FiscalBanco.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

const QString kAbaMonofasica = u"TS_TributacaoMonofasica"_s;

QGroupBox* GrupoDuasColunas(QWidget* aba, const char* nome, const QString& titulo)
{
    auto* g = ui::create<QGroupBox>(aba, QString::fromUtf8(nome));
    g->setTitle(titulo);
    new QGridLayout(g);
    auto* grade = static_cast<QGridLayout*>(aba->layout());
    grade->addWidget(g, grade->rowCount(), 0, 1, 2);
    return g;
}

void Rotulo(QWidget* dono, const char* nome, const QString& texto)
{
    if (auto* l = dono->findChild<QLabel*>(QString::fromUtf8(nome)))
        l->setText(texto);
}

} // namespace

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaAbaMonofasica()
{
    auto* aba = new QWidget(PageControl2);
    aba->setObjectName(kAbaMonofasica);
    new QGridLayout(aba);
    PageControl2->addPage(aba, u"Tributação Monofásica"_s);

    QGroupBox* retencao = GrupoDuasColunas(aba, "GB_ICMSRetencao", u"ICMS sujeito a Retenção"_s);
    BEdt_qBCMonoReten = Edit(retencao, "BEdt_qBCMonoReten", "QBCMONORETEN", "Base Cálculo");
    CkB_Libera_qBCMonoReten = Check(retencao, "CkB_Libera_qBCMonoReten", "LIBERA_QBCMONORETEN",
                                    "Alterar o valor da base de cálculo");
    BEdt_adRemICMSReten = Edit(retencao, "BEdt_adRemICMSReten", "ADREMICMSRETEN", "Valor ad rem");
    Edt_vICMSMonoReten = Edit(retencao, "Edt_vICMSMonoReten", "VICMSMONORETEN", "Valor ICMS");
    CkB_LiberavICMSMonoReten =
        Check(retencao, "CkB_LiberavICMSMonoReten", "LIBERA_VICMSMONORETEN", "Alterar o valor do imposto");
    Edt_PercentualDestino =
        Edit(retencao, "Edt_PercentualDestino", "PERCENTUAL_DESTINO", "Percentual Destino");
    RdG_MotivoReducaoAdRem = ui::create<ui::DataRadioGroup>(retencao, u"RdG_MotivoReducaoAdRem"_s);
    RdG_MotivoReducaoAdRem->setTitle(u"Motivo Redução ad rem"_s);
    RdG_MotivoReducaoAdRem->setItems({u"Transporte coletivo de passageiros"_s, u"Outros"_s});
    RdG_MotivoReducaoAdRem->setValues({u"1"_s, u"9"_s});
    RdG_MotivoReducaoAdRem->setDataSource(&DS_Item_Entrada);
    RdG_MotivoReducaoAdRem->setDataField(u"MOTREDADREM"_s);
    auto* grade = static_cast<QGridLayout*>(retencao->layout());
    grade->addWidget(RdG_MotivoReducaoAdRem, grade->rowCount(), 0, 1, 2);

    QGroupBox* retido = GrupoDuasColunas(aba, "GB_ICMSRetido", u"ICMS Retido Anteriormente"_s);
    Edt_qBCMonoRet = Edit(retido, "Edt_qBCMonoRet", "QBCMONORET", "Base Cálculo");
    CkB_LiberaqBCMonoRet =
        Check(retido, "CkB_LiberaqBCMonoRet", "LIBERA_QBCMONORET", "Alterar o valor da base de cálculo");
    Edt_adRemICMSRet = Edit(retido, "Edt_adRemICMSRet", "ADREMICMSRET", "Valor ad rem");
    Edt_vICMSMonoRet = Edit(retido, "Edt_vICMSMonoRet", "VICMSMONORET", "Valor ICMS");
    CkB_LiberavICMSMonoRet =
        Check(retido, "CkB_LiberavICMSMonoRet", "LIBERA_VICMSMONORET", "Alterar o valor do imposto");

    for (ui::DataCheckBox* box :
         {CkB_Libera_qBCMonoReten, CkB_LiberavICMSMonoReten, CkB_LiberaqBCMonoRet, CkB_LiberavICMSMonoRet}) {
        // A shown item's marks are data: only the user's click recomputes.
        ui::events(box).OnClick = [this](QObject* s) { CkB_Libera_qBCMonoRetenClick(s, false); };
        connect(box, &QCheckBox::clicked, this,
                [this, box] { ui::guard([this, box] { CkB_Libera_qBCMonoRetenClick(box, true); }); });
    }

    // Each value is remembered on entry; a changed one recomputes the
    // monophasic ICMS, the destination share after the item's rates again.
    struct Lembrado {
        ui::DataEdit* edit;
        const char* campo;
        void (TF_Nota_Entrada_Detalhe_Item_Novo::*saida)(QObject*);
    };
    using T = TF_Nota_Entrada_Detalhe_Item_Novo;
    for (const Lembrado& l :
         {Lembrado{BEdt_adRemICMSReten, "ADREMICMSRETEN", &T::MonofasicoRecalculaExit},
          Lembrado{BEdt_qBCMonoReten, "QBCMONORETEN", &T::MonofasicoRecalculaExit},
          Lembrado{Edt_adRemICMSRet, "ADREMICMSRET", &T::MonofasicoRecalculaExit},
          Lembrado{Edt_qBCMonoRet, "QBCMONORET", &T::MonofasicoRecalculaExit},
          Lembrado{Edt_PercentualDestino, "PERCENTUAL_DESTINO", &T::Edt_PercentualDestinoExit},
          Lembrado{Edt_vICMSMonoReten, "VICMSMONORETEN", nullptr},
          Lembrado{Edt_vICMSMonoRet, "VICMSMONORET", nullptr}}) {
        const QString campo = QString::fromUtf8(l.campo);
        ui::events(l.edit).OnEnter = [this, campo](QObject*) { Lembra(campo); };
        const auto saida = l.saida;
        ui::events(l.edit).OnExit = [this, campo, saida](QObject* s) {
            const bool mudou = Mudou(campo);
            if (saida && mudou)
                (this->*saida)(s);
        };
    }
    PageControl2->setTabVisible(kAbaMonofasica, false);

    Label12 = new QLabel(u"%"_s, DBEdit4->parentWidget());
    Label12->setObjectName(u"Label12"_s);
    auto* icms = static_cast<QGridLayout*>(DBEdit4->parentWidget()->layout());
    int linha = 0, coluna = 0, linhas = 0, colunas = 0;
    icms->getItemPosition(icms->indexOf(DBEdit4), &linha, &coluna, &linhas, &colunas);
    icms->addWidget(Label12, linha, 2);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::MonofasicoRecalculaExit(QObject*)
{
    CalculaICMSMonofasico();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Edt_PercentualDestinoExit(QObject*)
{
    AplicaTributacaoMonofasica();
    CalculaICMSMonofasico();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::CkB_Libera_qBCMonoRetenClick(QObject* Sender, bool clique)
{
    auto* box = qobject_cast<ui::DataCheckBox*>(Sender);
    if (!box || !ItemEditando())
        return;
    const std::pair<ui::DataCheckBox*, ui::DataEdit*> pares[] = {
        {CkB_Libera_qBCMonoReten, BEdt_qBCMonoReten},
        {CkB_LiberavICMSMonoReten, Edt_vICMSMonoReten},
        {CkB_LiberaqBCMonoRet, Edt_qBCMonoRet},
        {CkB_LiberavICMSMonoRet, Edt_vICMSMonoRet}};
    if (box->Field() && box->Field()->AsInteger() != (box->isChecked() ? 1 : 0))
        box->Field()->SetAsInteger(box->isChecked() ? 1 : 0);
    if (Item("CODIGO_SITUACAO_TRIBUTARIA").AsString().trimmed().isEmpty())
        return;
    for (const auto& [b, edit] : pares) {
        if (b != box)
            continue;
        ui::setReadOnly(edit, false);
        Destaca(edit, box->isChecked());
        if (box->isChecked())
            Foca(edit);
    }
    if (clique)
        CalculaICMSMonofasico();
}

// A released value is typed: light yellow with black text; a computed one
// waits in the menu colour with grey text.
void TF_Nota_Entrada_Detalhe_Item_Novo::Destaca(ui::DataEdit* edit, bool liberado)
{
    edit->setEnabled(liberado);
    ui::setControlColor(edit, liberado ? ui::clInfoBk : ui::clMenu);
    ui::setFontColor(edit, liberado ? ui::clBlack : ui::clGray);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ConfiguraTributacaoMonofasica(bool visivel)
{
    PageControl2->setTabVisible(kAbaMonofasica, visivel);
    V_TributacaoMonofasica = SituacaoMonofasica(Item("CODIGO_SITUACAO_TRIBUTARIA").AsString());
    RotulosTributacaoMonofasica(V_TributacaoMonofasica);
    if (visivel)
        ConfiguraCamposMonofasicos(Item("CODIGO_SITUACAO_TRIBUTARIA").AsString().right(2));
}

// The product of the material decides whether the tab shows at all.
bool TF_Nota_Entrada_Detalhe_Item_Novo::MaterialMonofasico()
{
    const double produto = ValorSQL(DataModule_Library->Database1,
                                    u"SELECT MIN(SEQUENCIAL_PRODUTO) FROM KORDA_VEN.PRODUTO "
                                    u"WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL"_s,
                                    {{u"CODIGO_MATERIAL"_s, Item("CODIGO_MATERIAL").Value()}})
                               .toFloat();
    return ProdutoTributacaoMonofasica(u"P"_s, produto) == 1;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::RotulosTributacaoMonofasica(bool monofasica)
{
    Rotulo(this, "lblDBEdit4", monofasica ? u"Valor ad rem"_s : u"Alíquota"_s);
    ui::setShown(Label12, !monofasica);
    Rotulo(this, "lblDBEdit43", monofasica ? u"Base ICMS Monofásico"_s : u"Base Cálculo"_s);
    Rotulo(this, "lblDBEdit44", monofasica ? u"Valor ICMS"_s : u"Valor Imposto"_s);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ConfiguraCamposMonofasicos(const QString& sufixo)
{
    const int s =
        SituacaoTributariaMonofasica(Item("CODIGO_SITUACAO_TRIBUTARIA").AsString()) ? sufixo.toInt() : 0;
    const bool automatico = vImpostoEntradaAutomatico;
    const auto estado = [](QWidget* w, bool habilita) {
        w->setEnabled(habilita);
        if (qobject_cast<ui::DataEdit*>(w))
            ui::setControlColor(w, habilita ? ui::clWindow : ui::clMenu);
    };
    const auto marcado = [](const ui::DataCheckBox* box) { return box->isChecked(); };
    const auto porCaixa = [&](ui::DataEdit* edit, const ui::DataCheckBox* box, bool destaque) {
        if (destaque)
            Destaca(edit, marcado(box));
        else
            estado(edit, marcado(box));
    };
    const bool outra = s != 2 && s != 15 && s != 53 && s != 61;

    if (outra) {
        estado(DBEdit4, !automatico);
        estado(DBEdit43, true);
        estado(Edt_AliquotaDesoneracao, true);
        estado(Edt_ValorDesoneracao, true);
        chkLiberadaValorDesoneracao->setEnabled(DBEdit16->isEnabled());
        for (QWidget* w :
             {static_cast<QWidget*>(BEdt_qBCMonoReten), static_cast<QWidget*>(Edt_PercentualDestino),
              static_cast<QWidget*>(BEdt_adRemICMSReten), static_cast<QWidget*>(RdG_MotivoReducaoAdRem),
              static_cast<QWidget*>(Edt_vICMSMonoReten), static_cast<QWidget*>(Edt_qBCMonoRet),
              static_cast<QWidget*>(Edt_adRemICMSRet), static_cast<QWidget*>(Edt_vICMSMonoRet)})
            estado(w, false);
        return;
    }
    if (s == 61) {
        if (automatico)
            estado(DBEdit4, false);
        estado(DBEdit43, false);
    }
    chkLiberadaBaseICMS->setEnabled(s != 61);
    estado(DBEdit16, s == 15 && !automatico && Editor.solicita_boletim_ocorrencia != 1);
    estado(edtIcmsDiferido, s == 53 && !automatico);
    estado(Edt_AliquotaDesoneracao, false);
    estado(Edt_ValorDesoneracao, false);
    chkLiberadaValorDesoneracao->setEnabled(s == 15   ? Edt_ValorDesoneracao->isEnabled()
                                            : s == 53 ? DBEdit16->isEnabled()
                                                      : false);
    estado(Edt_ValorIcmsDestacadoNfe, false);
    for (QWidget* b : {CkB_Libera_qBCMonoReten, CkB_LiberavICMSMonoReten})
        b->setEnabled(s == 15);
    for (QWidget* b : {CkB_LiberaqBCMonoRet, CkB_LiberavICMSMonoRet})
        b->setEnabled(s == 61);
    if (s == 2) {
        for (QWidget* w :
             {static_cast<QWidget*>(BEdt_qBCMonoReten), static_cast<QWidget*>(Edt_vICMSMonoReten),
              static_cast<QWidget*>(Edt_qBCMonoRet), static_cast<QWidget*>(Edt_vICMSMonoRet)})
            estado(w, false);
    } else {
        porCaixa(BEdt_qBCMonoReten, CkB_Libera_qBCMonoReten, s == 15);
        porCaixa(Edt_vICMSMonoReten, CkB_LiberavICMSMonoReten, s == 15);
        porCaixa(Edt_qBCMonoRet, CkB_LiberaqBCMonoRet, s == 61);
        porCaixa(Edt_vICMSMonoRet, CkB_LiberavICMSMonoRet, s == 61);
    }
    estado(Edt_PercentualDestino, s == 15 && !automatico);
    estado(BEdt_adRemICMSReten, s == 15 && !automatico);
    estado(RdG_MotivoReducaoAdRem, Edt_PercentualDestino->isEnabled());
    estado(Edt_adRemICMSRet, s == 61 && !automatico);
}
