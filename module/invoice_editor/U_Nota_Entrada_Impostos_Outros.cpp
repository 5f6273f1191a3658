// The other taxes of the invoice (withholdings as a rule) on the taxes tab.
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos_Controles.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Partes.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using rtl::Variant;

using impostos::botao;
using impostos::item;

// valor x 10^casas rounded half to even, back by 100 (2 places) or 10000 (4 places).
double ArredondaValor(int casas, double valor)
{
    // Anything but 4 counts as 2 places. With 2 places, 0.125 becomes 12.5, then 12, giving 0.12,
    // while 0.375 becomes 37.5, then 38, giving 0.38.
    const double escala = casas == 4 ? 10000.0 : 100.0;
    return rtl::RoundTiesToEven(valor * escala, 0) / escala;
}

// Builds the group from top to bottom: button row, grid, pop-up menu, then the signal connections.
// The page must already have a layout, because the group is added to it without a check.
void TNota_Entrada_Impostos::CriaOutros(QWidget* pagina)
{
    grpOutrosImpostos = ui::create<QGroupBox>(pagina, u"grpOutrosImpostos"_s);
    grpOutrosImpostos->setTitle(u" Outros Impostos "_s);
    auto* grupo = new QVBoxLayout(grpOutrosImpostos);
    PanelBotoesOutros = ui::create<QWidget>(grpOutrosImpostos, u"PanelBotoesOutros"_s);
    auto* botoes = new QHBoxLayout(PanelBotoesOutros);
    botoes->setContentsMargins(0, 0, 0, 0);
    b_add_tributacao =
        botao(PanelBotoesOutros, botoes, u"b_add_tributacao"_s, u"+"_s, u"Adiciona registro "_s);
    b_modifica_tributacao =
        botao(PanelBotoesOutros, botoes, u"b_modifica_tributacao"_s, u"..."_s, u"Modifica registro "_s);
    b_del_tributacao = botao(PanelBotoesOutros, botoes, u"b_del_tributacao"_s, u"-"_s, u"Exclui registro "_s);
    botoes->addStretch();
    grupo->addWidget(PanelBotoesOutros);

    view_OutrosImpostos = ui::create<ui::DataGrid>(grpOutrosImpostos, u"view_OutrosImpostos"_s);
    view_OutrosImpostos->addColumn(u"NOME_IMPOSTO"_s, u"Imposto"_s);
    view_OutrosImpostos->addColumn(u"BASE_CALCULO"_s, u"Base Cálculo"_s);
    view_OutrosImpostos->addColumn(u"ALIQUOTA"_s, u"Alíquota"_s);
    view_OutrosImpostos->addColumn(u"IMPOSTO_CREDITADO"_s, u"Valor"_s);
    view_OutrosImpostos->setDataSource(&DS_Outra_Tributacao);
    // The guarded pointer turns null by itself when the grid is destroyed, which the plain member
    // beside it does not.
    m_gradeOutros = view_OutrosImpostos;
    grupo->addWidget(view_OutrosImpostos, 1);
    pagina->layout()->addWidget(grpOutrosImpostos);

    PopupMenu7 = new QMenu(view_OutrosImpostos);
    PopupMenu7->setObjectName(u"PopupMenu7"_s);
    // The entries connect to the buttons, so the buttons have to be created before this point.
    Adiciona7 = item(PopupMenu7, u"Adiciona7"_s, u"Adiciona"_s, b_add_tributacao);
    Modifica7 = item(PopupMenu7, u"Modifica7"_s, u"Modifica"_s, b_modifica_tributacao);
    Exclui7 = item(PopupMenu7, u"Exclui7"_s, u"Exclui"_s, b_del_tributacao);
    view_OutrosImpostos->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A table view reports the point in viewport coordinates, so it is mapped from the viewport;
    // mapping it from the view would shift the menu by the size of the headers.
    QObject::connect(view_OutrosImpostos->view(), &QWidget::customContextMenuRequested, PopupMenu7,
                     [this](const QPoint& p) {
                         PopupMenu7->popup(view_OutrosImpostos->view()->viewport()->mapToGlobal(p));
                     });
    // A double click goes through the button as well, so a line that may not be modified cannot be
    // opened this way.
    view_OutrosImpostos->OnDblClick = [this](ui::DataGrid*) {
        if (b_modifica_tributacao->isEnabled())
            b_modifica_tributacao->click();
    };

    ui::connectGuarded(b_add_tributacao, &QToolButton::clicked, this,
                       [this](auto&&...) { b_add_tributacaoClick(b_add_tributacao); });
    ui::connectGuarded(b_modifica_tributacao, &QToolButton::clicked, this,
                       [this](auto&&...) { b_modifica_tributacaoClick(b_modifica_tributacao); });
    ui::connectGuarded(b_del_tributacao, &QToolButton::clicked, this,
                       [this](auto&&...) { b_del_tributacaoClick(b_del_tributacao); });
}

void TNota_Entrada_Impostos::b_add_tributacaoClick(QObject*)
{
    if (!b_add_tributacao->isEnabled())
        return;
    // The new line carries the invoice's key, so the header is stored before the line is started.
    GravaNota();
    // The form inserts into this query, so the grids are refreshed first if it is still closed.
    if (!Q_Outra_Tributacao.Active())
        AtualizaGridsTributacao();
    m_outra->NovoRegistro(Q_Outra_Tributacao);
}

void TNota_Entrada_Impostos::b_modifica_tributacaoClick(QObject*)
{
    // The handler is public and can be called without a click, so it checks the button state
    // itself, and that there is a current line to work on.
    if (!b_modifica_tributacao->isEnabled() || !Q_Outra_Tributacao.Active() || Q_Outra_Tributacao.IsEmpty())
        return;
    // The import mark is dropped before the form opens; the items section may not exist, hence the
    // test.
    if (Editor.Itens)
        Editor.Itens->vNotaImportadaXML = false;
    m_outra->AlteraRegistro(Q_Outra_Tributacao);
}

void TNota_Entrada_Impostos::b_del_tributacaoClick(QObject*)
{
    // Takes the same preconditions as modifying, but the button state is stricter here, since it
    // also depends on the invoice's SITUACAO.
    if (!b_del_tributacao->isEnabled() || !Q_Outra_Tributacao.Active() || Q_Outra_Tributacao.IsEmpty())
        return;
    m_outra->ExcluiRegistro(Q_Outra_Tributacao);
}

// Sets the modify and delete buttons, with their menu entries, for the current line. In an invoice
// with SITUACAO F, a line whose ORIGEM is not A can be modified but not deleted; a line with
// ORIGEM A allows neither.
void TNota_Entrada_Impostos::Q_Outra_TributacaoAfterScroll(db::Dataset& d)
{
    // The empty test comes first, so ORIGEM is read only when there is a line.
    const bool alteravel = !d.IsEmpty() && d.FieldByName(u"ORIGEM"_s).AsString() != u"A";
    const QString situacao = Nota("SITUACAO").AsString();
    const bool excluivel = alteravel && situacao != u"C" && situacao != u"F";
    b_modifica_tributacao->setEnabled(alteravel);
    Modifica7->setEnabled(alteravel);
    b_del_tributacao->setEnabled(excluivel);
    Exclui7->setEnabled(excluivel);
}

void TNota_Entrada_Impostos::Q_Outra_TributacaoAfterOpen(db::Dataset& d)
{
    for (const char16_t* campo : {u"BASE_CALCULO", u"IMPOSTO_CREDITADO"})
        d.FieldByName(QString::fromUtf16(campo)).DisplayFormat = u"##,###,##0.00"_s;
    // The rate shows four decimals where the amounts show two, so finer rates stay visible.
    d.FieldByName(u"ALIQUOTA"_s).DisplayFormat = u"##,###,##0.0000"_s;
    for (const char16_t* campo : {u"BASE_CALCULO", u"IMPOSTO_CREDITADO", u"ALIQUOTA"})
        d.FieldByName(QString::fromUtf16(campo)).EditMask.clear();
    // Sets the buttons for the result just opened, which also turns them off when it has no lines.
    Q_Outra_TributacaoAfterScroll(d);
}

void TNota_Entrada_Impostos::Q_Outra_TributacaoAfterInsert(db::Dataset& d)
{
    // The key is drawn from the sequence at insert time; a cancelled line leaves a gap in the
    // numbering, as sequence numbers are not given back.
    d.FieldByName(u"SEQUENCIAL_TRIBUTACAO_ENTRADA"_s)
        .SetValue(ValorSQL(Banco(), u"SELECT KORDA_MAT.SQ_TRIBUTACAO_ENTRADA.NEXTVAL FROM DUAL"_s));
    d.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetAsFloat(ChaveNota());
    // An empty box leaves the nature unset; without the test NaturezaDigitada would store 0.
    if (!Edit1->currentText().trimmed().isEmpty())
        d.FieldByName(u"CODIGO_NATUREZA_OPERACAO"_s).SetAsFloat(NaturezaDigitada());
    // This is only the starting value: the check before posting turns it to 0 for taxes flagged
    // RETENCAO_FONTE.
    d.FieldByName(u"DESTACADO"_s).SetAsInteger(1);
    d.FieldByName(u"LIBERADO_IMPOSTO_CREDITADO"_s).SetAsInteger(0);
}

// Checks the line in order: tax type, withholding code, then calculation base. Each refusal shows
// its message and ends in Abort, so later steps do not run; fields set by earlier steps keep their
// new values in the record being edited.
void TNota_Entrada_Impostos::Q_Outra_TributacaoBeforePost(db::Dataset& d)
{
    TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo& form = *m_outra;
    const double tipo = d.FieldByName(u"CODIGO_TIPO_IMPOSTO"_s).AsFloat();
    const Variant pais = Q_Outra_Tributacao.ParamByName(u"CODIGO_PAIS"_s).Value();
    const bool frete = Nota("EH_FRETE").AsInteger() != 0;
    // The type must be in the permitted list for the query's country and the header's entry
    // category.
    bool permitido =
        ExisteSQL(Banco(), SQLTiposImpostoPermitidos() + u"   AND TI.CODIGO_TIPO_IMPOSTO = :TIPO"_s,
                  {{u"CODIGO_PAIS"_s, pais},
                   {u"SEQUENCIAL_CATEGORIA_ENTRADA"_s, Nota("SEQUENCIAL_CATEGORIA_ENTRADA").Value()},
                   {u"TIPO"_s, Variant(tipo)}});
    // For country 55 this can only narrow the list, never widen it. Type 11 is refused when
    // EH_FRETE is 0 and otherwise keeps the query's answer; type 5 is not affected. A null country
    // skips the rule.
    if (!pais.isNull() && pais.toInt() == 55) {
        if (tipo == 1 || tipo == 2 || tipo == 3 || tipo == 4 || tipo == 8 || (tipo == 11 && !frete))
            permitido = false;
    }
    if (!permitido) {
        ui::MessageDlg(u"Tipo imposto inválido !"_s, ui::mtError, ui::mbOK);
        // The focus moves before Abort, which leaves the function, so the user lands on the field
        // to correct.
        nota_entrada::Foca(form.DBEdit4);
        rtl::Abort();
    }

    const Variant retencaoFonte = BuscaValorCampo(u"KORDA_FIS.TIPO_IMPOSTO"_s, u"RETENCAO_FONTE"_s,
                                                  u"CODIGO_TIPO_IMPOSTO"_s, QString(), Variant(tipo));
    if (!retencaoFonte.isNull() && retencaoFonte.toInt() == 1)
        d.FieldByName(u"Destacado"_s).SetAsInteger(0);

    db::Field& codigo = d.FieldByName(u"CODIGO_RETENCAO"_s);
    // The code is mandatory only while the form shows its panel; with the panel hidden, a blank
    // code is accepted.
    if (ui::isShown(form.PanelCodigoRetencao) && codigo.AsString().trimmed().isEmpty()) {
        ui::MessageDlg(u"Atenção! É obrigatório informar o Código de Retenção. Por favor verifique."_s,
                       ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    if (codigo.AsString().trimmed().isEmpty()) {
        // Without a code, an id left over from an earlier choice must not stay on the line.
        d.FieldByName(u"id_tipo_retencao_irrf"_s).Clear();
    } else {
        // Only a null result matters here: it means the code is not permitted for this tax type.
        // The id that gets stored comes from the separate query below.
        const Variant id =
            ValorSQL(Banco(), SQLRetencoesPermitidas() + u"   AND R.CODIGO_RETENCAO = :CODIGO"_s,
                     {{u"CODIGO_TIPO_IMPOSTO"_s, Variant(tipo)}, {u"CODIGO"_s, codigo.Value()}});
        if (id.isNull()) {
            ui::MessageDlg(u"Atenção! Este tipo de retenção não é permitido para este imposto! Verifique o "
                           u"cadastro de Tipo Imposto!"_s,
                           ui::mtWarning, ui::mbOK);
            rtl::Abort();
        }
        // The lookup's third column is the retention's id.
        d.FieldByName(u"ID_TIPO_RETENCAO_IRRF"_s)
            .SetValue(
                ValorSQL(Banco(),
                         u"SELECT R.ID_TIPO_RETENCAO_IRRF FROM KORDA_FIS.TIPO_RETENCAO_IRRF R, "
                         u"KORDA_FIS.TIPO_IMPOSTO_RET_PERMITIDO P WHERE P.ID_TIPO_RETENCAO_IRRF = "
                         u"R.ID_TIPO_RETENCAO_IRRF AND P.CODIGO_TIPO_IMPOSTO = :TIPO AND R.CODIGO_RETENCAO "
                         u"= :CODIGO"_s,
                         {{u"TIPO"_s, Variant(tipo)}, {u"CODIGO"_s, codigo.Value()}}));
    }

    const Variant cumulativa = BuscaValorCampo(u"KORDA_FIS.TIPO_IMPOSTO"_s, u"BASE_CALCULO_CUMULATIVA"_s,
                                               u"CODIGO_TIPO_IMPOSTO"_s, QString(), Variant(tipo));
    // The limit applies only to types whose BASE_CALCULO_CUMULATIVA is 0; with null or another
    // value the base may exceed the invoice total.
    if (!cumulativa.isNull() && cumulativa.toInt() == 0) {
        // Both sides are rounded to cents so that a fraction of a cent cannot refuse the line.
        // Against a total of 100.00, a base of 100.004 rounds to 100.00 and passes, since equal
        // values are allowed, while 100.01 is refused.
        const double base = ArredondaValor(2, d.FieldByName(u"BASE_CALCULO"_s).AsFloat());
        const double total = ArredondaValor(2, Nota("VALOR_TOTAL").AsFloat());
        if (base > total) {
            ui::MessageDlg(u"ATENÇÃO: a base de cálculo informada ("_s +
                               rtl::FormatFloat(u"#.00########", base) +
                               u") está maior que o total da nota ("_s +
                               rtl::FormatFloat(u"#.00########", total) + u")"_s,
                           ui::mtWarning, ui::mbOK);
            nota_entrada::Foca(form.DBEdit1);
            rtl::Abort();
        }
    }
}

// The entry date follows the cost start day as after an item; the invoice's
// taxation is regenerated in the store that writes this line (see the
// form's commit hook), so both go or neither.
void TNota_Entrada_Impostos::Q_Outra_TributacaoAfterPost(db::Dataset&)
{
    if (Editor.Totais && Editor.Totais->DBDateEdit1) {
        const Variant custo = BuscaConfiguracao(u"DATA_SISTEMA_CUSTO_NE"_s);
        const db::Field& entrada = Nota("DATA_ENTRADA");
        // The entry date is locked only if the configured day is strictly later. With a start of
        // 10 March, an entry on 5 March locks the field and one on 10 March leaves it open; a
        // missing date on either side also leaves it open.
        const bool trava = !custo.isNull() && !entrada.IsNull() && custo.toDateTime() > entrada.AsDateTime();
        // Sets the state both ways, so a field locked earlier opens again once the condition no
        // longer holds.
        Editor.Totais->DBDateEdit1->setEnabled(!trava);
    }
}
