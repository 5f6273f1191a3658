// The move of boxes between the two orders of the transfer form and the
// control records it keeps.
#include "module/fiscal_docs/U_ExportacaoProdutosExpedidos.h"

#include "module/edoc_manager/core/U_eDoc_Auxiliares.h"
#include "module/fiscal_docs/U_ExportacaoProdutosExpedidos_SQL.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Driver.h"
#include "platform/db/Field.h"
#include "platform/db/WorkUnit.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/NumEdit.h"

#include <exception>
#include <numeric>

namespace {

// Callers need no return after it: Abort leaves by exception, which is how a failed check in
// TransfereCaixas skips the move.
[[noreturn]] void Interrompe(const QString& mensagem)
{
    ui::MessageDlg(mensagem, ui::mtError, ui::mbOK);
    rtl::Abort();
}

// Any answer other than Yes, closing the box included, counts as a refusal.
bool Confirma()
{
    return ui::MessageBox(
               QStringLiteral("Deseja transferir as caixas selecionadas e atualizar as quantidades dos "
                              "itens de pedido origem/destino ?"),
               QStringLiteral(".:: Confirmação ::."), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
}

// MAX without GROUP BY gives one row even for an unknown order, and NVL makes its value 0, so
// Fields(0) can be read without testing for an empty result.
bool GeraConsistencia(double pedido)
{
    db::Query q(&Banco());
    q.SQL.SetText(QStringLiteral("SELECT NVL(MAX(c.gera_consistencia_entrada), 0)\n"
                                 "  FROM KORDA_VEN.PEDIDO p, KORDA_VEN.CATEGORIA_PEDIDO c\n"
                                 " WHERE c.sequencial_categoria_pedido = p.sequencial_categoria_pedido\n"
                                 "   AND p.sequencial_pedido = :sequencial_pedido"));
    q.ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(pedido);
    q.Open();
    return q.Fields(0).AsInteger() == 1;
}

// The control record of a box moved between two orders: a move back along
// the recorded way removes it, any other move records the new way. The
// statements are prepared once for all the boxes of a move.
class ControleEtiquetas {
public:
    explicit ControleEtiquetas(db::Database& banco)
        : m_controle(&banco)
        , m_exclui(&banco)
        , m_insere(&banco)
    {
        // Searched by box number, because a move between databases gives the row a new
        // ID_ITEM_PEDIDO_LOTE but keeps the number.
        m_controle.SQL.SetText(
            QStringLiteral("SELECT ID_CONTROLE_ETIQUETA, SEQUENCIAL_PEDIDO_ORIGEM, "
                           "SEQUENCIAL_PEDIDO_DESTINO FROM KORDA_VEN.CONTROLE_ETIQUETA WHERE "
                           "NUMERO_CAIXA = :NUMERO_CAIXA"));
        m_exclui.SQL.SetText(QStringLiteral("DELETE FROM KORDA_VEN.CONTROLE_ETIQUETA WHERE "
                                            "ID_CONTROLE_ETIQUETA = :ID_CONTROLE_ETIQUETA"));
        // The server's clock, as every other date of the box's history.
        m_insere.SQL.SetText(QStringLiteral(
            "INSERT INTO KORDA_VEN.CONTROLE_ETIQUETA (ID_CONTROLE_ETIQUETA, NUMERO_CAIXA, "
            "SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO, DATA_TRANSFERENCIA, "
            "USUARIO_TRANSFERENCIA) VALUES (KORDA_VEN.SQ_CONTROLE_ETIQUETA.NEXTVAL, :NUMERO_CAIXA, "
            ":SEQUENCIAL_PEDIDO_ORIGEM, :SEQUENCIAL_PEDIDO_DESTINO, SYSDATE, USER)"));
    }

    // A first move from order 100 to 200 finds no record and inserts the pair 100, 200; moving the
    // box back finds that pair and deletes it, so a round trip leaves no record. If the record
    // found belongs to another pair, it stays as it is and the new way is inserted.
    void registra(const QString& caixa, double pedidoEnvio, double pedidoRecebe)
    {
        m_controle.Close();
        m_controle.ParamByName(QStringLiteral("NUMERO_CAIXA")).SetAsString(caixa);
        m_controle.Open();
        if (!m_controle.IsEmpty()) {
            const double origem =
                m_controle.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).AsFloat();
            const double destino =
                m_controle.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_DESTINO")).AsFloat();
            if ((origem == pedidoEnvio && destino == pedidoRecebe) ||
                (origem == pedidoRecebe && destino == pedidoEnvio)) {
                // The id is taken before m_controle is closed, since the field belongs to its
                // current row.
                m_exclui.ParamByName(QStringLiteral("ID_CONTROLE_ETIQUETA"))
                    .SetValue(m_controle.FieldByName(QStringLiteral("ID_CONTROLE_ETIQUETA")).Value());
                m_controle.Close();
                m_exclui.ExecSQL();
                return;
            }
        }
        m_controle.Close();
        m_insere.ParamByName(QStringLiteral("NUMERO_CAIXA")).SetAsString(caixa);
        m_insere.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO_ORIGEM")).SetAsFloat(pedidoEnvio);
        m_insere.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO_DESTINO")).SetAsFloat(pedidoRecebe);
        m_insere.ExecSQL();
    }

private:
    db::Query m_controle;
    db::Query m_exclui;
    db::Query m_insere;
};

} // namespace

void TF_ExportacaoProdutosExpedidos::btnOrigemDestinoClick(QObject*)
{
    if (!Confirma())
        return;
    // nTodos is 0 for selected boxes, 1 for all boxes towards the destination and 2 for all boxes
    // back.
    nTodos = 0;
    TransfereCaixas(*cxGridOrigem, *cxGridDestino, nedtPedOrigem->Value(), nedtPedDestino->Value(),
                    nSeqItemPedidoDestino, link_PedidoOrigem, link_PedidoDestino, false);
}

void TF_ExportacaoProdutosExpedidos::btnOrigemDestinoTodosClick(QObject*)
{
    // Unlike the button for selected boxes, this one asks for no confirmation.
    nTodos = 1;
    TransfereCaixas(*cxGridOrigem, *cxGridDestino, nedtPedOrigem->Value(), nedtPedDestino->Value(),
                    nSeqItemPedidoDestino, link_PedidoOrigem, link_PedidoDestino, true);
}

void TF_ExportacaoProdutosExpedidos::btnDestinoOrigemClick(QObject*)
{
    if (!Confirma())
        return;
    nTodos = 0;
    // The way back swaps grid, order, receiving item and link together. If one pair were left
    // unswapped, the boxes would be read, matched or moved for the wrong side.
    TransfereCaixas(*cxGridDestino, *cxGridOrigem, nedtPedDestino->Value(), nedtPedOrigem->Value(),
                    nSeqItemPedidoOrigem, link_PedidoDestino, link_PedidoOrigem, false);
}

void TF_ExportacaoProdutosExpedidos::btnDestinoOrigemTodosClick(QObject*)
{
    nTodos = 2;
    TransfereCaixas(*cxGridDestino, *cxGridOrigem, nedtPedDestino->Value(), nedtPedOrigem->Value(),
                    nSeqItemPedidoOrigem, link_PedidoDestino, link_PedidoOrigem, true);
}

// Serves both directions, as its parameters name a sending and a receiving side. It checks the
// request, then runs the move and the control records in one work unit and reopens both lists. An
// itemRecebe of 0 leaves the receiving item to be found by product alone.
void TF_ExportacaoProdutosExpedidos::TransfereCaixas(ui::DataGrid& envio, ui::DataGrid&, double pedidoEnvio,
                                                     double pedidoRecebe, double itemRecebe,
                                                     const QString& tipoEnvio, const QString& tipoRecebe,
                                                     bool todos)
{
    // AtualizaItens works on whatever stands under its key, so items left by an earlier move would
    // be recomputed again if the lists were not emptied.
    LimpaClausulaIn(ExportacaoSQL::kChaveItensEnvio);
    LimpaClausulaIn(ExportacaoSQL::kChaveItensRecebe);
    // The cast is unchecked: the sending grid must be bound to a db::Query.
    auto& caixas = static_cast<db::Query&>(*envio.DataSource()->DataSet());
    if (!caixas.Active() || caixas.IsEmpty()) {
        // While a transfer is being undone, an empty list is a normal end and not an error.
        if (vDesfazerTransferenciaPedido)
            return;
        Interrompe(QStringLiteral("Nenhum Registro encontrado para transferir !"));
    }
    // Reads the form's fields and not the parameters, so the same rule holds when boxes go back to
    // the origin.
    if (Edt_ItemOrigem->Value() != 0 && Edt_ItemDestino->Value() == 0)
        Interrompe(QStringLiteral("Selecione o item de destino!"));
    if (todos) {
        // Grid rows count from 0: three boxes give the rows 0, 1 and 2.
        std::vector<int> linhas(std::size_t(caixas.RecordCount()));
        std::iota(linhas.begin(), linhas.end(), 0);
        envio.selectRows(linhas);
    }
    const std::vector<int> linhas = envio.SelectedRows();
    if (linhas.empty())
        Interrompe(
            QStringLiteral("Selecione a(s) etiqueta(s) mantendo a tecla CTRL pressionada e clicando na linha "
                           "desejada !"));
    if (pedidoEnvio == 0)
        Interrompe(QStringLiteral("É necessário selecionar o pedido onde se encontram as etiquetas !"));
    if (pedidoRecebe == 0)
        Interrompe(QStringLiteral("É necessário selecionar o pedido para onde serão movidas as etiquetas !"));

    caixas.DisableControls();
    // Every exit after DisableControls has to pass here, or the list would stay detached from its
    // grid. Both queries are read again because a box leaves one and enters the other; a query
    // that was closed stays closed.
    const auto reabre = [this, &caixas] {
        caixas.EnableControls();
        for (db::Query* q : {&Q_Origem, &Q_Destino}) {
            if (q->Active()) {
                q->Close();
                q->Open();
            }
        }
    };
    QString relatorio;
    try {
        db::WorkUnit unidade(Banco(), QStringLiteral("TRANSFERE_CAIXAS"));
        MoveCaixas(caixas, linhas, pedidoEnvio, pedidoRecebe, itemRecebe, tipoEnvio, tipoRecebe, relatorio);
        if (!relatorio.isEmpty())
            ui::MessageDlg(relatorio, ui::mtInformation, ui::mbOK);
        else
            GravaControles(caixas, todos ? std::vector<int>{} : linhas, pedidoEnvio, pedidoRecebe);
        unidade.commit();
    } catch (const rtl::AbortException&) {
        // When a handler runs, unidade has already been destroyed, so the lists are read after the
        // work unit has ended. An abort is passed on unchanged; other errors become an Excecao
        // with their text.
        reabre();
        throw;
    } catch (const db::DbError& e) {
        reabre();
        throw Excecao(e.text());
    } catch (const std::exception& e) {
        reabre();
        throw Excecao(QString::fromUtf8(e.what()));
    }
    reabre();
}

// Finds the receiving item of each box, moves the box and notes that item, then recomputes the
// noted items together. A box with no item in the destination order is skipped and its product
// goes to relatorio, which stays empty when everything moved. The texts depend only on the two
// link types, so they are set once and only the parameters change from box to box.
void TF_ExportacaoProdutosExpedidos::MoveCaixas(db::Query& caixas, const std::vector<int>& linhas,
                                                double pedidoEnvio, double pedidoRecebe, double itemRecebe,
                                                const QString& tipoEnvio, const QString& tipoRecebe,
                                                QString& relatorio)
{
    db::Query move(&Banco());
    move.SQL.SetText(ExportacaoSQL::MoveCaixa(tipoEnvio, tipoRecebe));
    Q_Item_Pedido_Destino.Close();
    Q_Item_Pedido_Destino.SQL.SetText(ExportacaoSQL::ItemPedidoDestino(tipoRecebe == u"REMOTO"));
    db::Query consistencia(&Banco());
    const bool geraConsistencia = GeraConsistencia(pedidoEnvio);
    consistencia.SQL.SetText(
        QStringLiteral("DELETE FROM KORDA_VEN.CONSISTENCIA_ITEM_RECEPCAO\n"
                       " WHERE NUMERO_CAIXA = :NUMERO_CAIXA AND SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
    // The key lists through one statement kept for the whole move.
    db::Query chave(&Banco());
    chave.SQL.SetText(
        QStringLiteral("INSERT INTO KORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (:CHAVE, :NUMERO)"));
    const auto insereChave = [&chave](int lista, const rtl::Variant& valor) {
        chave.ParamByName(QStringLiteral("CHAVE")).SetAsInteger(lista);
        chave.ParamByName(QStringLiteral("NUMERO")).SetValue(valor);
        chave.ExecSQL();
    };
    QString produtoAnterior;
    bool moveu = false;
    // The list is not reopened during the move: each selected row stays where it is.
    for (int linha : linhas) {
        // Grid rows start at 0 and record numbers at 1, so row 0 is record 1.
        caixas.SetRecNo(linha + 1);
        const rtl::Variant caixa = caixas.FieldByName(QStringLiteral("ID_ITEM_PEDIDO_LOTE")).Value();
        Q_Item_Pedido_Destino.Close();
        Q_Item_Pedido_Destino.ParamByName(QStringLiteral("sequencial_produto_expedido"))
            .SetValue(caixas.FieldByName(QStringLiteral("PRODUTO_EXPEDIDO")).Value());
        Q_Item_Pedido_Destino.ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(pedidoRecebe);
        Q_Item_Pedido_Destino.ParamByName(QStringLiteral("sequencial_item_pedido")).SetAsFloat(itemRecebe);
        Q_Item_Pedido_Destino.Open();
        if (Q_Item_Pedido_Destino.IsEmpty()) {
            const QString produto = caixas.FieldByName(QStringLiteral("PRODUTO")).AsString();
            // Only a change of product adds a line: boxes of A, A and B give the heading, A and B.
            // The heading ends with its own line break, so a break is added only from the second
            // product on.
            if (produto != produtoAnterior) {
                relatorio += relatorio.isEmpty()
                                 ? QStringLiteral("Os seguintes produtos não estão cadastrados no "
                                                  "pedido destino e não puderam ser transferidos.\r")
                                 : QStringLiteral("\r");
                relatorio += produto;
            }
            produtoAnterior = produto;
        } else {
            // When several items take the product, the box goes to the first one returned.
            const rtl::Variant recebe = Q_Item_Pedido_Destino.Fields(0).Value();
            move.ParamByName(QStringLiteral("id_item_pedido_lote")).SetValue(caixa);
            move.ParamByName(QStringLiteral("seq_item_pedido_destino")).SetValue(recebe);
            move.ExecSQL();
            insereChave(ExportacaoSQL::kChaveItensEnvio,
                        caixas.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).Value());
            // The same item may be inserted once per box; AtualizaItens reads the list through IN,
            // so repeats do no harm.
            insereChave(ExportacaoSQL::kChaveItensRecebe, recebe);
            moveu = true;
        }
        // Limited to the sending order, so rows kept for the same box number under other orders
        // remain.
        if (geraConsistencia) {
            consistencia.ParamByName(QStringLiteral("NUMERO_CAIXA"))
                .SetAsString(caixas.FieldByName(QStringLiteral("NUMERO_CAIXA")).AsString());
            consistencia.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).SetAsFloat(pedidoEnvio);
            consistencia.ExecSQL();
        }
    }
    Q_Item_Pedido_Destino.Close();
    // Done once after the loop: forty boxes for one item cost one recompute and not forty. With no
    // box moved the list is empty and the statement is skipped.
    if (moveu) {
        db::Query itens(&Banco());
        itens.SQL.SetText(ExportacaoSQL::AtualizaItens(tipoRecebe == u"REMOTO"));
        itens.ParamByName(QStringLiteral("chave")).SetAsInteger(ExportacaoSQL::kChaveItensRecebe);
        itens.ExecSQL();
    }
}

// Every box of the sending list for ">>" and "<<" (no rows given), the
// selected ones otherwise.
void TF_ExportacaoProdutosExpedidos::GravaControles(db::Query& caixas, const std::vector<int>& linhas,
                                                    double pedidoEnvio, double pedidoRecebe)
{
    // ValueAt counts rows from 0, unlike SetRecNo, and reads the list as it was fetched before the
    // move. Reopening the list before this point would lose the numbers of the boxes that have
    // left the order.
    const db::Field& numero = caixas.FieldByName(QStringLiteral("NUMERO_CAIXA"));
    QStringList numeros;
    if (linhas.empty()) {
        for (int linha = 0; linha < caixas.RecordCount(); ++linha)
            numeros << caixas.ValueAt(linha, numero).toString();
    } else {
        for (int linha : linhas)
            numeros << caixas.ValueAt(linha, numero).toString();
    }
    ControleEtiquetas controles(Banco());
    for (const QString& caixa : std::as_const(numeros))
        controles.registra(caixa, pedidoEnvio, pedidoRecebe);
}

// Applies the rule of registra to one box: a record of these two orders is removed, and without
// one the move is recorded. Each call sets up three queries, so for many boxes one shared
// ControleEtiquetas, as in GravaControles, costs less.
void TF_ExportacaoProdutosExpedidos::ExcluiControleEtiqueta(const QString& caixa, double pedidoEnvio,
                                                            double pedidoRecebe)
{
    ControleEtiquetas(Banco()).registra(caixa, pedidoEnvio, pedidoRecebe);
}
