/*
 * Applies a typed verification key to a rejected NFS-e by updating its row in the component's own
 * database. The caller fills in the note's number and the user types the key, which is forced to
 * capitals. B_OKClick checks both, opens the separate connection on first use, builds the protocol
 * text and runs one update. Only an update that reaches a row closes the dialog with mrOk.
 */
#include "module/fiscal_docs/U_eDocSetaChaveNFSe.h"

#include "module/edoc_manager/core/U_eDoc_Auxiliares.h"
#include "module/framework/Excecao.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

#include <cmath>

QString CodigoMunicipioNFSe()
{
    // An empty setting counts as unset, so the result is never empty and the protocol always ends
    // in a city code.
    const QString codigo =
        Configuracao("KORDA_NFSE_CODIGO_MUNICIPIO", QStringLiteral("EdocNFSe/CodigoMunicipio"));
    return codigo.isEmpty() ? QStringLiteral("2705101") : codigo;
}

QString ParametrosBancoNFSe()
{
    // There is no default here: an empty result reaches B_OKClick, which refuses to go on without
    // connection parameters.
    return Configuracao("KORDA_EDOC_NFSE_BANCO", QStringLiteral("EdocNFSe/Banco"));
}

// Q_SetaChave keeps the address of Database1. Database1 is declared first in the class, so it is
// built before the query and destroyed after it.
TF_eDocSetaChaveNFSe::TF_eDocSetaChaveNFSe(QWidget* AOwner)
    : TFilter(AOwner)
    , Q_SetaChave(&Database1)
{
    setObjectName(QStringLiteral("F_eDocSetaChaveNFSe"));
    setWindowTitle(QStringLiteral("Informe Chave NFSe"));
    Database1.DatabaseName = QStringLiteral("EdocNFSe");
    Q_SetaChave.Name = QStringLiteral("Q_SetaChave");

    auto* grade = new QGridLayout(Panel_Client);
    const auto rotulo = [this](const char* nome, const QString& texto) {
        auto* l = ui::create<QLabel>(Panel_Client, QString::fromUtf8(nome));
        l->setText(texto);
        l->setWordWrap(true);
        return l;
    };
    grade->addWidget(rotulo("Label1", QStringLiteral("Informe Chave Consultada na Prefeitura")), 0, 0);
    edChave = ui::create<QLineEdit>(Panel_Client, QStringLiteral("edChave"));
    grade->addWidget(edChave, 1, 0);
    grade->addWidget(rotulo("Label2", QStringLiteral("NFSe")), 0, 1);
    edNFSe = ui::create<QLineEdit>(Panel_Client, QStringLiteral("edNFSe"));
    // The number comes from the caller and selects the row to update, so the user can neither edit
    // nor focus it.
    edNFSe->setEnabled(false);
    edNFSe->setFocusPolicy(Qt::NoFocus);
    grade->addWidget(edNFSe, 1, 1);
    QLabel* explicacao =
        rotulo("Label3",
               QStringLiteral("É necessário informar manualmente a chave da nota consultada na prefeitura. "
                              "Porque por algum motivo a prefeitura não retornou essa chave da nota que é "
                              "composta por 8 letras separadas por um hifen, por exemplo: ABCD-XYZW"));
    grade->addWidget(explicacao, 2, 0, 1, 2);
    // The explanation reads whole: the dialog takes the width of a few of
    // its lines and the height its wrapped text needs there.
    explicacao->setMinimumWidth(explicacao->fontMetrics().averageCharWidth() * 56);
    // The height for wrapped text depends on the width, so the minimum width has to be set before
    // this line and the dialog resized only after it.
    explicacao->setMinimumHeight(explicacao->heightForWidth(explicacao->minimumWidth()));
    adjustSize();
    QObject::connect(edChave, &QLineEdit::textEdited, edChave, [this](const QString& texto) {
        // The text is replaced only when it holds a lower-case letter. setText moves the cursor to
        // the end, hence the saved position, which keeps typing in the middle of the key possible.
        // setText does not emit textEdited, so the handler does not call itself.
        if (texto != texto.toUpper()) {
            const int cursor = edChave->cursorPosition();
            edChave->setText(texto.toUpper());
            edChave->setCursorPosition(cursor);
        }
    });
}

void TF_eDocSetaChaveNFSe::B_OKClick(QObject* Sender)
{
    const QString chave = edChave->text().toUpper();
    const QString nota = edNFSe->text();
    // The length check is a minimum only: "ABCD-XYZW" has nine characters and passes, and so does
    // the key typed without its hyphen. Abort leaves the handler before the database is touched.
    if (chave.size() < 8 || nota.isEmpty()) {
        ui::ShowMessage(QStringLiteral("Informe a chave!"));
        rtl::Abort();
    }
    // The connection stays open after an update that found no row, so a second attempt skips the
    // configuration.
    if (!Database1.Connected()) {
        const QString parametros = ParametrosBancoNFSe();
        if (parametros.isEmpty())
            throw Excecao(QStringLiteral("O banco de dados EdocNFSe não está configurado (EdocNFSe/Banco)."));
        Database1.Params.SetText(parametros);
        Database1.Open();
    }
    // The time of day is dropped so that the authorisation date agrees with the fixed 00:00:00 in
    // the protocol.
    const double hoje = std::floor(rtl::Date());
    // The condition on 'REJEITADA' protects notes in any other situation, and it makes a second
    // run on the same note affect no row, since the first one sets 'ENVIADA'.
    Q_SetaChave.SQL.SetText(QStringLiteral("UPDATE TspdNFSe SET nprotocolo = :nprotocolo,\n"
                                           "       dtautorizacao = :dtautorizacao, nnota = :nnota,\n"
                                           "       codverificacao = :codverificacao, situacao = 'ENVIADA'\n"
                                           " WHERE nrps = :nrps AND situacao = 'REJEITADA'"));
    // For the key ABCD-XYZW and the default city code the protocol reads "ABCD-XYZW_dd/mm/yyyy
    // 00:00:00_1_2705101", with the current day in place of the pattern.
    Q_SetaChave.ParamByName(QStringLiteral("nprotocolo"))
        .SetAsString(chave + u'_' + rtl::FormatDateTime(u"dd/mm/yyyy", hoje) +
                     QStringLiteral(" 00:00:00_1_") + CodigoMunicipioNFSe());
    Q_SetaChave.ParamByName(QStringLiteral("dtautorizacao")).SetAsDateTime(hoje);
    Q_SetaChave.ParamByName(QStringLiteral("nnota")).SetAsString(nota);
    Q_SetaChave.ParamByName(QStringLiteral("codverificacao")).SetAsString(QString());
    // The same number is stored as nnota and used to find the row by nrps.
    Q_SetaChave.ParamByName(QStringLiteral("nrps")).SetAsString(nota);
    Q_SetaChave.ExecSQL();
    // A note that is not rejected takes no key: say so, and let the user check the number.
    if (Q_SetaChave.RowsAffected() == 0) {
        ui::MessageDlg(QStringLiteral("Nenhuma NFSe rejeitada de número ") + nota +
                           QStringLiteral(" foi encontrada. A chave não foi aplicada!"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    ui::ShowMessage(QStringLiteral("Ok, chave aplicada!"));
    setModalResult(ui::mrOk);
}
