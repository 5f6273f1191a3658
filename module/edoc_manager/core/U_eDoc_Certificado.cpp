/*
 * Words the expiry notice of the digital certificate in two steps: one function asks the service
 * for the date through the core's transport, the other lets the database count the days left and
 * chooses the text. The core's parameter query supplies both the notification days and the company
 * values of the request. An error in either step ends in the first function's dialog, while a
 * direct call of the second passes it to the caller.
 */
#include "module/edoc_manager/core/U_eDoc_Certificado.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/framework/Excecao.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Dialogs.h"

#include <exception>

namespace {

QString valorCertificado(db::Query& q, const char16_t* coluna)
{
    return QString::fromLatin1(net::managerQueryValue(q.FieldByName(QString::fromUtf16(coluna)).AsString()));
}

} // namespace

TAvisoCertificado VerificaVencimentoCertificado(EdocManagerCore& nucleo, const QString& tipo)
{
    TAvisoCertificado aviso;
    try {
        db::Query& p = nucleo.Q_Parametros();
        // Without a parameter row the limit is 50 days: 49 days left are announced, 50 are not.
        const int dias =
            p.IsEmpty() ? 50 : int(p.FieldByName(QStringLiteral("QTD_DIAS_NOTIFICACAO")).AsInteger());
        QString caminho =
            QStringLiteral("/ManagerAPIWeb/") + tipo + QStringLiteral("/modo?GETVENCIMENTOCERTIFICADO");
        if (tipo == u"nfse")
            caminho += QStringLiteral("&nomecidade=") + valorCertificado(p, u"CIDADE");
        caminho += QStringLiteral("&Grupo=") + valorCertificado(p, u"EDOC_GRUPO") + QStringLiteral("&CNPJ=") +
                   valorCertificado(p, u"CNPJ");
        const QString retorno = nucleo.transporte().get(caminho).trimmed();
        // Comes before the reply is used as a date, so that an error raised here ends in the box
        // below.
        nucleo.validaException(retorno);
        if (retorno.isEmpty()) {
            aviso.texto = QStringLiteral("Data de Validade do Certificado não encontrada!");
            return aviso;
        }
        aviso = avisoVencimentoCertificado(nucleo.banco(), retorno, dias);
    } catch (const std::exception& e) {
        ui::MessageDlg(
            QStringLiteral("Não foi possível localizar o certificado digital. Favor verifique o cadastro no "
                           "Manager eDoc!") +
                u'\r' + MensagemDe(e),
            ui::mtError, ui::mbOK);
        return {};
    }
    return aviso;
}

TAvisoCertificado avisoVencimentoCertificado(db::Database* banco, const QString& data, int dias)
{
    TAvisoCertificado aviso;
    aviso.data = data;
    db::Query d(banco);
    // TRUNC on both sides drops the time and leaves whole days: an expiry at 23:59 today gives 0,
    // one at 00:10 tomorrow gives 1.
    d.SQL.SetText(QStringLiteral(
        "SELECT TRUNC(TO_DATE(:DATA, 'DD/MM/YYYY HH24:MI:SS')) - TRUNC(SYSDATE) DIAS FROM DUAL"));
    d.ParamByName(QStringLiteral("DATA")).SetAsString(data);
    d.Open();
    const int restam = d.IsEmpty() ? 0 : int(d.Fields(0).AsInteger());
    // With `dias` at 30, 12 days left are counted down, 0 means today and -1 means expired; from
    // 30 up the text stays empty, and with it the red flag off.
    if (restam > 0 && restam < dias)
        aviso.texto = QStringLiteral("Faltam %1 Dia(s) para vencer o Certificado Digital!").arg(restam);
    else if (restam == 0)
        aviso.texto = QStringLiteral("O Certificado Digital Vence Hoje!");
    else if (restam < 0)
        aviso.texto = QStringLiteral("O Certificado Digital expirou!");
    aviso.vermelho = !aviso.texto.isEmpty();
    return aviso;
}
