// The work orders of a cost distribution row: the industrial maintenance
// order (proposed from the invoice's purchase requests) and the fleet order
// of the row's asset, with their lookups and checks.
#include "module/invoice_items/U_Item_Entrada_Controles.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The open fleet orders of the equipment of the asset :CODIGO_BEM.
const char16_t SQLOrdensFrotas[] =
    u"SELECT OS.NUMERO_ORDEM_SERVICO \"Ordem Serviço\", TO_CHAR(OS.DATA_ABERTURA, 'DD/MM/YYYY') \"Data "
    u"Abertura\"\n"
    u"  FROM KORDA_FRO.ORDEM_SERVICO OS\n"
    u"  JOIN KORDA_FRO.EQUIPAMENTO EQ ON EQ.ID_EQUIPAMENTO = OS.ID_EQUIPAMENTO\n"
    u"  JOIN KORDA_FIS.BEM B ON B.ID_BEM = EQ.ID_BEM\n"
    u" WHERE OS.DATA_ENCERRAMENTO IS NULL AND B.CODIGO_BEM = :CODIGO_BEM\n";

// Shared by the fleet order lookup and the fleet number check; both stop with it when the row has
// no asset.
const QString kSemBem = u"É Necessário Infromar o Bem!"_s;

// Runs a lookup in the shared search window, or in a temporary one when there is none. The callers
// take a null result as nothing chosen. The industrial lookup passes a null bem because its
// statement has no :CODIGO_BEM.
rtl::Variant pesquisaOrdem(const QString& sql, const rtl::Variant& bem)
{
    // Declared outside the if so that a temporary window lives until Open has returned its result.
    std::unique_ptr<TF_PesquisaGlobal> proprio;
    TF_PesquisaGlobal* p = F_PesquisaGlobal;
    if (!p) {
        proprio = std::make_unique<TF_PesquisaGlobal>();
        p = proprio.get();
    }
    p->Query.Close();
    p->Query.SQL.SetText(sql);
    if (db::Param* b = p->Query.Params.FindParam(u"CODIGO_BEM"_s))
        b->SetValue(bem);
    // The callers store the result as an order number, so each statement passed here must keep
    // that number as its first column.
    p->ResultField = 1;
    p->WordSearch = true;
    return p->Open();
}

} // namespace

// Needs the two groups, their grid layouts and the order edits to exist already, since it uses
// them without a null test. In spite of its name, b_pesquisaOrdemServicoFrotas belongs to the
// industrial group; the fleet button is b_OrdemServicoFrotas.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::CriaOrdensServico()
{
    // Puts the button and the description label in columns 2 and 3 of row 0, which the group must
    // leave free. The cast is not checked at run time, so the group's layout has to be a
    // QGridLayout.
    const auto botao = [](QGroupBox* grupo, const char* nome, QLabel** texto) {
        auto* grade = static_cast<QGridLayout*>(grupo->layout());
        auto* b = ui::create<QToolButton>(grupo, QString::fromUtf8(nome));
        b->setText(u"..."_s);
        grade->addWidget(b, 0, 2);
        *texto = new QLabel(grupo);
        grade->addWidget(*texto, 0, 3);
        return b;
    };
    b_pesquisaOrdemServicoFrotas =
        botao(grpManutencaoIndustrial, "b_pesquisaOrdemServicoFrotas", &txtOrdemIndustrial);
    b_OrdemServicoFrotas = botao(gpOrdemServicoFrotas, "b_OrdemServicoFrotas", &txtOrdemFrotas);
    connect(b_pesquisaOrdemServicoFrotas, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_pesquisaOrdemServicoFrotasClick(); }); });
    connect(b_OrdemServicoFrotas, &QToolButton::clicked, this,
            [this] { ui::guard([this] { b_OrdemServicoFrotasClick(); }); });
    ui::events(DBEdit6).OnExit = [this](QObject* s) { DBEdit6Exit(s); };
    // F3 in either order edit presses the button of its own group. QToolButton ignores click()
    // while disabled, so the key opens nothing that the mouse could not.
    for (auto [edit, b] :
         {std::pair{DBEditNROS, b_pesquisaOrdemServicoFrotas}, {DBEdit6, b_OrdemServicoFrotas}})
        ui::events(edit).OnKeyDown = [b = b](QObject*, int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_F3)
                b->click();
        };
}

// A new row of a category that asks for the industrial order starts with the
// first order of the invoice's purchase requests and the item's quantity.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::PropoeOrdemIndustrial()
{
    // The query is reopened first, so the proposal does not rest on orders read earlier. With no
    // order found, the row keeps its fields as they are.
    m_item.ReabreVerificaOrdemServicoIndustrial(0);
    db::Query& ordens = m_item.Q_VerificaOrdemServicoIndustrial;
    if (ordens.IsEmpty())
        return;
    db::Query& linha = m_item.Q_Objeto_Custo_Empenho;
    linha.FieldByName(u"QUANTIDADE_OS_MANUTENCAO"_s)
        .SetValue(m_item.MainTable->FieldByName(u"QUANTIDADE_CONVERSAO"_s).Value());
    linha.FieldByName(u"NUM_OS_MANUTENCAO_INDUSTRIAL"_s)
        .SetValue(ordens.FieldByName(u"SEQUENCIAL_ORDEM_SERVICO"_s).Value());
    // Setting the field from code does not leave the edit, so its exit handler is called here by
    // hand.
    DBEditNROSExit(DBEditNROS);
}

// Searches the maintenance orders that have no closing date, newest first, and stores the chosen
// number in the row.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_pesquisaOrdemServicoFrotasClick()
{
    const rtl::Variant numero = pesquisaOrdem(
        u"SELECT OS.NUMERO_ORDEM_SERVICO \"Ordem Serviço\", OS.DESCRICAO \"Descrição\",\n"
        u"       TO_CHAR(OS.DATA_ABERTURA, 'DD/MM/YYYY') \"Data Abertura\"\n"
        u"  FROM KORDA_MAN.ORDEM_SERVICO OS\n"
        u" WHERE OS.DATA_ENCERRAMENTO IS NULL AND TO_CHAR(OS.NUMERO_ORDEM_SERVICO) LIKE :WordSearch\n"
        u" ORDER BY OS.DATA_ABERTURA DESC"_s,
        rtl::Variant());
    // Focus goes back to the edit before the result is tested, so this also happens when nothing
    // was chosen.
    item_entrada::FocaSePuder(DBEditNROS);
    db::Query& linha = m_item.Q_Objeto_Custo_Empenho;
    if (rtl::VarIsNull(numero) || !item_entrada::EmEdicao(linha))
        return;
    linha.FieldByName(u"NUM_OS_MANUTENCAO_INDUSTRIAL"_s).SetValue(numero);
    DBEditNROSExit(DBEditNROS);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_OrdemServicoFrotasClick()
{
    db::Query& linha = m_item.Q_Objeto_Custo_Empenho;
    const db::Field& bem = linha.FieldByName(u"CODIGO_BEM"_s);
    // The order list is filtered by the asset's equipment, so an asset is required first. A code
    // made only of blanks counts as missing.
    if (bem.AsString().trimmed().isEmpty()) {
        ui::MessageDlg(kSemBem, ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    // SQLOrdensFrotas ends inside its WHERE clause, which lets each user append its own AND.
    // DBEdit6Exit builds on the same text, so a number picked here meets the same conditions
    // there.
    const rtl::Variant numero = pesquisaOrdem(
        QString::fromUtf16(SQLOrdensFrotas) + u"   AND TO_CHAR(OS.NUMERO_ORDEM_SERVICO) LIKE :WordSearch\n"
                                              u" ORDER BY OS.DATA_ABERTURA DESC"_s,
        rtl::Variant(bem.AsString()));
    item_entrada::FocaSePuder(DBEdit6);
    if (rtl::VarIsNull(numero) || !item_entrada::EmEdicao(linha))
        return;
    linha.FieldByName(u"NUM_OS_FROTAS"_s).SetValue(numero);
    DBEdit6Exit(DBEdit6);
}

// Checks the fleet order number, typed or picked: it must be an open order of the equipment tied
// to the row's asset.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit6Exit(QObject*)
{
    db::Query& linha = m_item.Q_Objeto_Custo_Empenho;
    db::Field& numero = linha.FieldByName(u"NUM_OS_FROTAS"_s);
    // An empty number reads as 0, so blank and zero both mean that there is no order to check.
    if (numero.AsFloat() == 0 || !item_entrada::EmEdicao(linha))
        return;
    const QString bem = linha.FieldByName(u"CODIGO_BEM"_s).AsString();
    if (bem.trimmed().isEmpty()) {
        ui::MessageDlg(kSemBem, ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    db::Query ordem(&DataModule_Library->Database1);
    ordem.SQL.SetText(QString::fromUtf16(SQLOrdensFrotas) + u"   AND OS.NUMERO_ORDEM_SERVICO = :NUMERO"_s);
    ordem.ParamByName(u"CODIGO_BEM"_s).SetAsString(bem);
    ordem.ParamByName(u"NUMERO"_s).SetValue(numero.Value());
    ordem.Open();
    if (ordem.IsEmpty()) {
        ui::MessageDlg(u"ATENÇÃO! Ordem de Serviço não localizado. Por favor verifique."_s, ui::mtWarning,
                       ui::mbOK);
        // The rejected number is cleared before the abort; the next exit then finds 0 and returns
        // without repeating the warning.
        numero.Clear();
        rtl::Abort();
    }
    // The description is taken by column position, so changing the select list of SQLOrdensFrotas
    // changes what is stored here.
    linha.FieldByName(u"DESC_ORDEM_SERVICO"_s).SetValue(ordem.Fields(1).Value());
    MostraTextos();
}
