/*
 * Builds the edits for an incoming invoice's header values, weights and dates, and reacts when the
 * user enters or leaves them. The constructor creates the controls inside the editor's panels and
 * hooks the handlers; LigaDados later attaches their data source to the editor's MainTable.
 * Leaving a value edit leads to Valor_Total, which hands the row to CalculaValorTotal. The
 * handlers for products, expenses and discounts also leave old or new amounts in the editor and
 * then call RecalculaImpostoItens, if it is set. AtualizaValorNota and PesoNota work the other
 * way, from the stored items to the header.
 */
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"

#include "module/invoice_editor/U_Nota_Entrada_Auxiliares.h"
#include "module/invoice_editor/U_Nota_Entrada_Categoria.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais_Calculo.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScreenFit.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// The caption takes grid row linha and the edit linha + 1, so one line of fields uses two grid
// rows. Callers therefore step by two: fields at 0 and 2, the weights panel at 4.
template <class T>
T* campo(QWidget* pai, QGridLayout* g, const char* nome, const char* field, const char* caption, int linha,
         int coluna, db::DataSource* ds)
{
    auto* e = ui::create<T>(pai, QString::fromUtf8(nome));
    e->setDataSource(ds);
    e->setDataField(QString::fromUtf8(field));
    e->setMinimumWidth(90);
    auto* l = ui::create<QLabel>(pai, QStringLiteral("Label_") + QString::fromUtf8(nome));
    l->setText(QString::fromUtf8(caption));
    l->setBuddy(e);
    g->addWidget(l, linha, coluna);
    g->addWidget(e, linha + 1, coluna);
    return e;
}

} // namespace

// The editor is the QObject parent. When it deletes this object, it does so from its Qt base
// destructor, with its own members already gone, so the destructor here must not use Editor.
TNota_Entrada_Totais::TNota_Entrada_Totais(TF_Nota_Entrada_Detalhe_Novo& Editor)
    : QObject(&Editor)
    , Editor(Editor)
{
    setObjectName(QStringLiteral("Totais"));
    CriaControles();
}

TNota_Entrada_Totais::~TNota_Entrada_Totais() = default;

void TNota_Entrada_Totais::CriaControles()
{
    db::DataSource* ds = &DS_Nota_Entrada;
    // A panel the editor lacks skips its controls and leaves their pointers null, which is why
    // liga and the lock methods test for null.
    if (QWidget* p = Editor.pnlValores) {
        QGridLayout* g = gradeDe(p);
        DBEdit7 = campo<ui::DataEdit>(p, g, "DBEdit7", "TOTAL_PRODUTOS", "Valor Produtos", 0, 0, ds);
        DBEdit6 = campo<ui::DataEdit>(p, g, "DBEdit6", "FRETE", "Frete", 0, 1, ds);
        DBEdit9 =
            campo<ui::DataEdit>(p, g, "DBEdit9", "DESPESAS_ACESSORIAS", "Despesas Acessórias", 0, 2, ds);
        DBEdit27 = campo<ui::DataEdit>(p, g, "DBEdit27", "VALOR_IPI", "Valor IPI", 0, 3, ds);
        DBEdit26 = campo<ui::DataEdit>(p, g, "DBEdit26", "SUBSTITUICAO_ICMS", "Substituição ICMS", 2, 0, ds);
        DBEdit29 = campo<ui::DataEdit>(p, g, "DBEdit29", "VALOR_SERVICO", "Valor Serviço", 2, 1, ds);
        DBEdit8 = campo<ui::DataEdit>(p, g, "DBEdit8", "DESCONTOS", "Descontos", 2, 2, ds);
        DBEdit10 = campo<ui::DataEdit>(p, g, "DBEdit10", "VALOR_TOTAL", "Valor Total", 2, 3, ds);
        pnlPeso = ui::create<QWidget>(p, QStringLiteral("pnlPeso"));
        auto* gp = new QGridLayout(pnlPeso);
        gp->setContentsMargins(0, 0, 0, 0);
        DBEditPesoLiquido =
            campo<ui::DataEdit>(pnlPeso, gp, "DBEditPesoLiquido", "PESO_LIQUIDO", "Peso Líquido", 0, 0, ds);
        DBEditPesoBruto =
            campo<ui::DataEdit>(pnlPeso, gp, "DBEditPesoBruto", "PESO_BRUTO", "Peso Bruto", 0, 1, ds);
        // Spans grid rows 4 and 5 over all four columns. Having both weights in one panel lets
        // TravaNotaImportada lock them with a single call.
        g->addWidget(pnlPeso, 4, 0, 2, 4);
    }
    if (QWidget* p = Editor.pnlDocumento) {
        QGridLayout* g = gradeDe(p);
        // Read once, before anything is added, because the first campo call makes the count grow.
        // With 3 rows present, both captions go to row 3 and both edits to row 4.
        const int linha = g->rowCount();
        DBDateEdit1 =
            campo<ui::DataDateEdit>(p, g, "DBDateEdit1", "DATA_ENTRADA", "Data Entrada", linha, 0, ds);
        dbDataEmissao =
            campo<ui::DataDateEdit>(p, g, "dbDataEmissao", "DATA_EMISSAO", "Data Emissão", linha, 1, ds);
        // Replaces the fixed minimum of 90 set by campo, so a full date fits whatever the font.
        for (ui::DataDateEdit* d : {DBDateEdit1, dbDataEmissao})
            d->setMinimumWidth(ui::widthForText(d, QStringLiteral("00/00/0000")));
    }

    // A null handler leaves that event alone: the total reacts only on entry, freight only on
    // exit.
    const auto liga = [this](QWidget* w, void (TNota_Entrada_Totais::*enter)(QObject*),
                             void (TNota_Entrada_Totais::*exit)(QObject*)) {
        if (!w)
            return;
        if (enter)
            ui::events(w).OnEnter = ui::method(this, enter);
        if (exit)
            ui::events(w).OnExit = ui::method(this, exit);
    };
    using T = TNota_Entrada_Totais;
    liga(DBEdit7, &T::DBEdit7Enter, &T::DBEdit7Exit);
    liga(DBEdit6, nullptr, &T::DBEdit6Exit);
    liga(DBEdit8, nullptr, &T::DBEdit8Exit);
    liga(DBEdit9, &T::DBEdit9Enter, &T::DBEdit9Exit);
    liga(DBEdit10, &T::DBEdit10Enter, nullptr);
    liga(DBEdit26, nullptr, &T::DBEdit26Exit);
    liga(DBEdit27, nullptr, &T::DBEdit27Exit);
    liga(DBEdit29, nullptr, &T::DBEdit29Exit);
    liga(DBDateEdit1, &T::DBDateEdit1Enter, &T::DBDateEdit1Exit);
    liga(dbDataEmissao, &T::dbDataEmissaoEnter, nullptr);
}

void TNota_Entrada_Totais::LigaDados()
{
    // Rebinds only when the editor's table has changed, since handlers call this on many focus
    // changes. Without a MainTable the present binding stays.
    if (Editor.MainTable && DS_Nota_Entrada.DataSet() != Editor.MainTable)
        DS_Nota_Entrada.SetDataSet(Editor.MainTable);
}

// The exit handlers of the value edits use this as their gate, so tabbing through an invoice that
// is only being viewed changes nothing.
bool TNota_Entrada_Totais::Editando() const
{
    if (!Editor.MainTable)
        return false;
    const db::DataSetState s = Editor.MainTable->State();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

double TNota_Entrada_Totais::ValorDe(const char* nome) const
{
    // MainTable must exist; callers test it first. Null reads as 0, so tests such as "> 0" treat
    // an empty field like a zero.
    const db::Field& f = Editor.MainTable->FieldByName(QString::fromUtf8(nome));
    return f.IsNull() ? 0 : f.AsFloat();
}

bool TNota_Entrada_Totais::TemBoletins() const
{
    // The callback wins even when it answers false; the header column is not consulted then. The
    // fallback dereferences MainTable, so callers check it beforehand.
    if (PossuiBoletimOcorrencia)
        return PossuiBoletimOcorrencia();
    return !Editor.MainTable->FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).IsNull();
}

// --- total
// ---------------------------------------------------------------------

void TNota_Entrada_Totais::Valor_Total(QObject*)
{
    LigaDados();
    // For such an import invoice the stored total stays, but the calling handler goes on, so
    // RecalculaImpostoItens still runs after products, expenses or discounts.
    if (!Editor.MainTable || Editor.v_nf_importacao_cat108)
        return;
    CalculaValorTotal(*Editor.MainTable);
}

// Freight, IPI, ICMS substitution and service only refresh the total; they do not start the
// redistribution over the items.
void TNota_Entrada_Totais::DBEdit6Exit(QObject* Sender)
{
    if (Editando())
        Valor_Total(Sender);
}

void TNota_Entrada_Totais::DBEdit27Exit(QObject* Sender)
{
    if (Editando())
        Valor_Total(Sender);
}

void TNota_Entrada_Totais::DBEdit26Exit(QObject* Sender)
{
    if (Editando())
        Valor_Total(Sender);
}

void TNota_Entrada_Totais::DBEdit29Exit(QObject* Sender)
{
    if (Editando())
        Valor_Total(Sender);
}

// Has no Editando test, unlike the exits: focusing the total recomputes it, and CalculaValorTotal
// puts a browsed row in edit state to store the result.
void TNota_Entrada_Totais::DBEdit10Enter(QObject* Sender)
{
    Valor_Total(Sender);
}

void TNota_Entrada_Totais::DBEdit7Enter(QObject*)
{
    LigaDados();
    if (!Editor.MainTable)
        return;
    // Must come before the reset to 0 further down, or the old amount would be lost.
    Editor.old_total_produtos = ValorDe("TOTAL_PRODUTOS");
    if (Editor.FsolicitarBoletimOcorrencia != 1)
        return;
    if (TemBoletins()) {
        ui::MessageDlg(QStringLiteral("Não é possível alterar o \"Valor "
                                      "Produtos\", pois existe Boletim de "
                                      "Ocorrencia vinculado na Nota de Entrada "),
                       ui::mtWarning, ui::mbOK);
        // Relies on Abort not returning: the lines below would clear the products total of an
        // invoice that has a report.
        rtl::Abort();
    }
    if (!Editando())
        Editor.MainTable->Edit();
    // Entry clears the amount, so the user has to type it again; DBEdit7Exit then sees either the
    // new amount or 0.
    Editor.MainTable->FieldByName(QStringLiteral("TOTAL_PRODUTOS")).SetAsFloat(0);
}

void TNota_Entrada_Totais::DBEdit7Exit(QObject* Sender)
{
    if (!Editando())
        return;
    // When the amount is left at 0 the total is not recomputed and VALOR_TOTAL keeps its value,
    // yet new_total_produtos becomes 0 and the items are still recalculated.
    if (ValorDe("TOTAL_PRODUTOS") > 0)
        Valor_Total(Sender);
    Editor.new_total_produtos = ValorDe("TOTAL_PRODUTOS");
    if (RecalculaImpostoItens)
        RecalculaImpostoItens();
}

void TNota_Entrada_Totais::DBEdit9Enter(QObject*)
{
    // Snapshot taken before typing starts; DBEdit9Exit stores the matching new amount.
    if (Editor.MainTable)
        Editor.old_despesas_acessorias = ValorDe("DESPESAS_ACESSORIAS");
}

void TNota_Entrada_Totais::DBEdit9Exit(QObject* Sender)
{
    if (!Editando())
        return;
    // RecalculaImpostoItens takes no arguments, so the new amount has to be in the editor before
    // it runs.
    Editor.new_despesas_acessorias = ValorDe("DESPESAS_ACESSORIAS");
    if (ValorDe("TOTAL_PRODUTOS") > 0)
        Valor_Total(Sender);
    if (RecalculaImpostoItens)
        RecalculaImpostoItens();
}

void TNota_Entrada_Totais::DBEdit8Exit(QObject* Sender)
{
    if (!Editando())
        return;
    Editor.new_descontos = ValorDe("DESCONTOS");
    // Null, 0 or a negative discount enables the item discounts; a header discount of 15 disables
    // them. This happens even when the products total is 0.
    if (HabilitaDescontoItem)
        HabilitaDescontoItem(Editor.new_descontos <= 0);
    if (ValorDe("TOTAL_PRODUTOS") > 0)
        Valor_Total(Sender);
    if (RecalculaImpostoItens)
        RecalculaImpostoItens();
}

// --- item sums and weights
// ------------------------------------------------------

void TNota_Entrada_Totais::AtualizaValorNota()
{
    LigaDados();
    if (!Editor.MainTable)
        return;
    db::Query& nota = *Editor.MainTable;
    // Sums the item rows as the database holds them, before the header enters edit state, so a
    // failing query leaves the row untouched. Item changes not yet written do not count.
    const TSomaItensNota s = SomaItensNota(
        *nota.GetDatabase(), nota.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat());
    if (!Editando())
        nota.Edit();
    // The sums replace the header values, including a freight typed by hand. SUBSTITUICAO_ICMS,
    // FRETE and VICMSMONORETEN are parts of VALOR_TOTAL, which this method does not itself
    // recompute.
    nota.FieldByName(QStringLiteral("SUBSTITUICAO_ICMS")).SetAsFloat(s.valor_icms_st);
    nota.FieldByName(QStringLiteral("FRETE")).SetAsFloat(s.valor_frete);
    nota.FieldByName(QStringLiteral("VALOR_IMPOSTO_IMPORTACAO")).SetAsFloat(s.valor_imposto_importacao);
    nota.FieldByName(QStringLiteral("VICMSMONORETEN")).SetAsFloat(s.VICMSMONORETEN);
    nota.FieldByName(QStringLiteral("QBCMONORETEN")).SetAsFloat(s.QBCMONORETEN);
    Editor.Grava();
    // Storing may end the edit state, so it is tested again; the method returns with the row in
    // edit state even if the invoice was only being viewed before.
    if (!Editando())
        nota.Edit();
}

void TNota_Entrada_Totais::PesoNota()
{
    LigaDados();
    if (!Editor.MainTable)
        return;
    db::Query& nota = *Editor.MainTable;
    const TPesoNota p = CalculaPesoNota(
        *nota.GetDatabase(), nota.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat());
    // Unlike AtualizaValorNota, this does not store the invoice: the weights stay as pending
    // changes in the edited row.
    if (!Editando())
        nota.Edit();
    nota.FieldByName(QStringLiteral("PESO_LIQUIDO")).SetAsFloat(p.PESO_LIQUIDO);
    nota.FieldByName(QStringLiteral("PESO_BRUTO")).SetAsFloat(p.PESO_BRUTO);
}

// --- dates
// ---------------------------------------------------------------------

void TNota_Entrada_Totais::DataEnter(ui::DataDateEdit* data, const QString& mensagem)
{
    LigaDados();
    if (!Editor.MainTable || Editor.FsolicitarBoletimOcorrencia != 1 || !data)
        return;
    // Both conditions are needed: a report exists and IMPRIME_NOTA is 1. A report alone leaves the
    // date editable.
    const bool travada =
        TemBoletins() && Editor.MainTable->FieldByName(QStringLiteral("IMPRIME_NOTA")).AsInteger() == 1;
    if (travada)
        ui::MessageDlg(mensagem, ui::mtWarning, ui::mbOK);
    // Also runs with false, so a lock left by a previously shown invoice is lifted on the next
    // entry.
    ui::setReadOnly(data, travada);
}

void TNota_Entrada_Totais::DBDateEdit1Enter(QObject*)
{
    DataEnter(DBDateEdit1, QStringLiteral("Não é possível alterar a \"Data de Entrada\", pois "
                                          "existe Boletim de "
                                          "Ocorrencia vinculado na Nota de Entrada "));
}

void TNota_Entrada_Totais::dbDataEmissaoEnter(QObject*)
{
    DataEnter(dbDataEmissao, QStringLiteral("Não é possível alterar a \"Data de Emissão\", pois "
                                            "existe Boletim de "
                                            "Ocorrencia vinculado na Nota de Entrada "));
}

void TNota_Entrada_Totais::RegraFinanceira()
{
    // The group is looked up by name in the editor; without it, or without the category section,
    // nothing changes.
    if (auto* grupo = Editor.Controle<QWidget>(u"GRB_RegraFinanceira"); grupo && Editor.Categoria)
        ui::setShown(grupo, Editor.Categoria->UtilizaNovaDevolucaoFinanceira());
}

// Not gated by Editando, so the group is also refreshed while an invoice is only being viewed.
void TNota_Entrada_Totais::DBDateEdit1Exit(QObject*)
{
    RegraFinanceira();
}

void TNota_Entrada_Totais::DBDateEdit1PropertiesCloseUp(QObject*)
{
    RegraFinanceira();
}

void TNota_Entrada_Totais::TravaNotaImportada(bool trava)
{
    // Qt disables the children with their panel, so both weight edits follow.
    if (pnlPeso)
        pnlPeso->setEnabled(!trava);
}

void TNota_Entrada_Totais::TravaDatas(bool Trava)
{
    // The last call decides for the entry date: TravaDatas(false) also lifts a lock set by
    // TravaDataEntrada(true).
    TravaDataEntrada(Trava);
    if (dbDataEmissao) {
        dbDataEmissao->setEnabled(!Trava);
        ui::setReadOnly(dbDataEmissao, Trava);
    }
}

void TNota_Entrada_Totais::TravaDataEntrada(bool Trava)
{
    if (DBDateEdit1) {
        // Disabling matters besides read-only: a disabled edit takes no focus, so DataEnter does
        // not run on it and reset the read-only state.
        DBDateEdit1->setEnabled(!Trava);
        ui::setReadOnly(DBDateEdit1, Trava);
    }
}
