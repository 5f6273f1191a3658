/*
 * Writes the memo's text into the observation column of one or more fiscal documents. Saving
 * starts in gravaObservacoes, which picks a gravar method by the document type; that method
 * supplies the update block and the name of its key parameter. Grava then gathers the keys from
 * the manager's selection and Executa runs the block once per key. The MDF-e path skips Grava and
 * takes its single key from the bound row. The prc_set_ methods have to run before the dialog is
 * shown, because type, database, manager and data source all start empty.
 */
#include "module/fiscal_docs/U_eDocObservacao.h"

#include "module/fiscal_docs/U_ImplementsEdoc.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QLabel>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

TF_eDocObservacao::TF_eDocObservacao(QWidget* AOwner)
    : TF_DetailGrid5(AOwner)
{
    setObjectName(QStringLiteral("F_eDocObservacao"));
    setWindowTitle(QStringLiteral("Observações"));
    MostraBotao(B_Novo, false);
    auto* caixa = new QVBoxLayout(Panel_Client);
    Label1 = ui::create<QLabel>(Panel_Client, QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Observações"));
    DBMemo1 = ui::create<ui::DataMemo>(Panel_Client, QStringLiteral("DBMemo1"));
    // Only the field name is fixed here; the memo stays unbound until prc_set_dsObservacoes
    // supplies the source.
    DBMemo1->setDataField(QStringLiteral("OBSERVACOES"));
    caixa->addWidget(Label1);
    caixa->addWidget(DBMemo1, 1);
}

TF_eDocObservacao::~TF_eDocObservacao()
{
    // The caller's data source may go before the memo's own destruction.
    DBMemo1->setDataSource(nullptr);
}

void TF_eDocObservacao::prc_set_dsObservacoes(db::DataSource* p_dataSource)
{
    // The pointer is kept besides being given to the memo because gravarObservacaoMDFe reads
    // ID_DOCUMENTO through it. This class never deletes it.
    _dataSource = p_dataSource;
    DBMemo1->setDataSource(p_dataSource);
}

void TF_eDocObservacao::FormShow(QObject* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    // The situation is read only at this point, so the caller has to set it before showing the
    // dialog. Situation "C" leaves the text readable but not editable.
    DBMemo1->setReadOnly(_situacao == u"C");
    DBMemo1->moveCursor(QTextCursor::End);
}

void TF_eDocObservacao::B_GravaClick(QObject*)
{
    gravaObservacoes();
    close();
}

void TF_eDocObservacao::gravaObservacoes()
{
    // A type outside these four matches no branch and nothing is written. "ne" and "ns" read the
    // same selection but update different tables, so the type alone decides which table changes.
    if (_tipoObservacao == u"ne")
        gravarObservacaoEntrada(_telaEdoc->selecionarNFe());
    else if (_tipoObservacao == u"ct")
        gravarObservacaoCTe(_telaEdoc->selecionarCTe());
    else if (_tipoObservacao == u"ns")
        gravarObservacaoSaida(_telaEdoc->selecionarNFe());
    else if (_tipoObservacao == u"mdf")
        gravarObservacaoMDFe();
}

void TF_eDocObservacao::gravarObservacaoEntrada(db::Query& Q_Selecionadas)
{
    Grava(Q_Selecionadas, QStringLiteral("NFe"),
          QStringLiteral("begin\n"
                         "  update korda_mat.nota_entrada set observacoes_adicionais = :observacoes\n"
                         "   where id_nota_fiscal = :id_nota_fiscal;\n"
                         "end;"),
          QStringLiteral("id_nota_fiscal"));
}

void TF_eDocObservacao::gravarObservacaoSaida(db::Query& Q_Selecionadas)
{
    Grava(Q_Selecionadas, QStringLiteral("NFe"),
          QStringLiteral("begin\n"
                         "  update korda_mat.nota_saida set observacoes_corpo = :observacoes\n"
                         "   where id_nota_fiscal = :id_nota_fiscal;\n"
                         "end;"),
          QStringLiteral("id_nota_fiscal"));
}

void TF_eDocObservacao::gravarObservacaoCTe(db::Query& Q_Selecionadas)
{
    Grava(Q_Selecionadas, QStringLiteral("CTe"),
          QStringLiteral("begin\n"
                         "  update korda_fis.cte set observacoes_gerais = :observacoes\n"
                         "   where id_cte = :id_cte;\n"
                         "end;"),
          QStringLiteral("id_cte"));
}

void TF_eDocObservacao::gravarObservacaoMDFe()
{
    db::Dataset* linha = _dataSource ? _dataSource->DataSet() : nullptr;
    // Without a bound, open and non-empty row there is no key, and the method returns without a
    // message.
    if (!linha || !linha->Active() || linha->IsEmpty())
        return;
    // A list of one key reuses the transaction and error handling of Executa, with no question
    // asked first.
    Executa({linha->FieldByName(QStringLiteral("ID_DOCUMENTO")).AsFloat()},
            QStringLiteral("begin\n"
                           "  update korda_fis.mdfe set informacao_complementar = :observacoes\n"
                           "   where id_mdfe = :id_mdfe;\n"
                           "end;"),
            QStringLiteral("id_mdfe"));
}

// `chave` does double duty: it is the column read from the selection and the parameter name inside
// `bloco`, so both have to be spelled alike. The block also needs a parameter called observacoes.
void TF_eDocObservacao::Grava(db::Query& Q_Selecionadas, const QString& documentos, const QString& bloco,
                              const QString& chave)
{
    Q_Selecionadas.First();
    // One selected row is saved without asking. From two rows on the user has to confirm, and the
    // second button, No, is the default, so a stray Enter changes nothing.
    if (Q_Selecionadas.RecordCount() > 1 &&
        ui::MessageBox(QStringLiteral("Atenção! Existe mais de uma ") + documentos +
                           QStringLiteral(" selecionada. Esta observação será aplicada em todas ") +
                           documentos + QStringLiteral("´s selecionadas.\nCofirma a operação?"),
                       QStringLiteral("Atenção"),
                       ui::MB_YESNO | ui::MB_ICONWARNING | ui::MB_DEFBUTTON2) != ui::IDYES)
        return;
    // The keys are copied out before any update, so the selection is not being walked while the
    // statements run.
    std::vector<double> chaves;
    for (Q_Selecionadas.First(); !Q_Selecionadas.Eof(); Q_Selecionadas.Next())
        chaves.push_back(Q_Selecionadas.FieldByName(chave).AsFloat());
    Executa(chaves, bloco, chave);
}

void TF_eDocObservacao::Executa(const std::vector<double>& chaves, const QString& bloco,
                                const QString& nomeChave)
{
    // The memo's text as shown, stored in its row or not.
    const QString texto = DBMemo1->toPlainText();
    try {
        // A transaction that is already open is joined rather than nested, and the commit below
        // then ends that one as well.
        if (!_database->InTransaction())
            _database->StartTransaction();
        db::Query q(_database);
        q.SQL.SetText(bloco);
        // All keys share one transaction: if the third of five updates fails, the first two are
        // rolled back with it.
        for (const double valor : chaves) {
            q.ParamByName(nomeChave).SetAsFloat(valor);
            q.ParamByName(QStringLiteral("observacoes")).SetAsString(texto);
            q.ExecSQL();
        }
        _database->Commit();
    } catch (...) {
        // The error is captured before the rollback so that the message can still report it
        // afterwards. It is not rethrown, so callers return normally.
        const std::exception_ptr erro = std::current_exception();
        if (_database->InTransaction())
            _database->Rollback();
        ui::MessageDlg(QStringLiteral("Problemas ao gravar Observações!\n") + ui::exceptionText(erro),
                       ui::mtError, ui::mbOK);
    }
}
