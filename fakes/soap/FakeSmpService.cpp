/*
 * Answers SOAP calls with scripted or default replies and keeps a record of each call. respond
 * parses the request, chooses the answer, and has result write the members that fit the operation.
 * The scripted answers form one queue shared by the operations, so a test must queue them in the
 * order in which the client will call. The defaults are consulted only when that queue is empty.
 */
#include "fakes/soap/FakeSmpService.h"

#include "fakes/docmanager/SoapFakeXml.h"

#include <pugixml.hpp>

#include <QDate>

namespace fakes {

namespace {

using soap::escaped;

// Tells three cases apart: an unset list gives no element, or a nil one when nil is true; a list
// that is set but empty gives an element without children; otherwise each message becomes one
// RetornoMensagem.
QByteArray messages(const char* name, const std::optional<QList<FakeSmpService::Message>>& list, bool nil)
{
    if (!list)
        return nil ? QByteArray("<a:") + name + " i:nil=\"true\"/>" : QByteArray();
    QByteArray xml = QByteArray("<a:") + name + '>';
    for (const FakeSmpService::Message& m : *list)
        xml += "<a:RetornoMensagem><a:Codigo>" + QByteArray::number(m.codigo) + "</a:Codigo><a:Mensagem>" +
               escaped(m.mensagem) + "</a:Mensagem></a:RetornoMensagem>";
    return xml + "</a:" + name + '>';
}

} // namespace

FakeSmpService::FakeSmpService(QString serviceNamespace, QString contractBase, QObject* parent)
    : QObject(parent)
    , m_service(std::move(serviceNamespace))
    , m_base(std::move(contractBase))
{
    m_server.handle("POST", path, [this](const HttpRequest& request) { return respond(request); });
}

// Writes the error list and TransacaoOk for any operation, then the members of the one named. An
// unset optional writes no element at all, which a client can tell from a written false or zero.
QByteArray FakeSmpService::result(const QString& operation, const Reply& r) const
{
    QByteArray xml = messages("MensagensErro", r.erros, r.nilLists);
    if (r.transacaoOk)
        xml += QByteArray("<a:TransacaoOk>") + (*r.transacaoOk ? "true" : "false") + "</a:TransacaoOk>";
    if (operation == u"InsereSMP") {
        xml += messages("MensagensAviso", r.avisos, r.nilLists);
        xml += messages("MensagensSucesso", r.sucessos, r.nilLists);
        if (r.anoSMP)
            xml += "<b:AnoSMP>" + QByteArray::number(*r.anoSMP) + "</b:AnoSMP>";
        if (r.idSMP)
            xml += "<b:IdSMP>" + QByteArray::number(*r.idSMP) + "</b:IdSMP>";
        if (r.numeroSMP)
            xml += "<b:NumeroSMP>" + QByteArray::number(*r.numeroSMP) + "</b:NumeroSMP>";
    } else if (operation == u"BuscaSMP") {
        // smpNil takes precedence: with both it and a status set, only the nil element is written.
        if (r.smpNil)
            xml += "<b:SMP i:nil=\"true\"/>";
        else if (r.status)
            xml += "<b:SMP><m:Status>" + escaped(*r.status) + "</m:Status></b:SMP>";
    } else if (operation == u"CancelaSMP" && r.smpCancelada) {
        xml += QByteArray("<b:SMPCancelada>") + (*r.smpCancelada ? "true" : "false") + "</b:SMPCancelada>";
    }
    return xml;
}

// Fills the defaults by operation name. They are copied for each call and not used up, so repeated
// calls keep getting the same reply.
void FakeSmpService::servesDemo()
{
    Reply insere;
    insere.transacaoOk = true;
    insere.numeroSMP = 753331;
    // Taken from the clock when the defaults are set, not at each call.
    insere.anoSMP = QDate::currentDate().year();
    insere.sucessos = QList<Message>{{1, QStringLiteral("SMP gravada")}};
    m_defaults[QStringLiteral("InsereSMP")] = insere;
    Reply busca;
    busca.transacaoOk = true;
    busca.status = QStringLiteral("Aprovada");
    m_defaults[QStringLiteral("BuscaSMP")] = busca;
    Reply cancela;
    cancela.transacaoOk = true;
    cancela.smpCancelada = true;
    m_defaults[QStringLiteral("CancelaSMP")] = cancela;
}

HttpAnswer FakeSmpService::respond(const HttpRequest& request)
{
    const Call call = Call::of(request);
    // Recorded before the answer is chosen, so calls that end in a fault or a bare status are
    // listed as well.
    m_calls.append(call);

    Scripted scripted;
    // The front entry is used whatever operation was called; an operation with neither an entry
    // nor a default gets an empty Reply.
    if (!m_answers.empty()) {
        scripted = m_answers.front();
        m_answers.pop_front();
    } else if (const auto d = m_defaults.find(call.operation); d != m_defaults.end()) {
        scripted.reply = d->second;
    }
    const QByteArray start = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                             "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>";
    const QByteArray end = "</s:Body></s:Envelope>";
    // The text separates a fault from a bare status 500: status(500) leaves it empty and falls
    // through to the next check.
    if (scripted.status == 500 && !scripted.text.isEmpty())
        return HttpAnswer::bytes(start + "<s:Fault><faultcode>s:Client</faultcode><faultstring>" +
                                     escaped(scripted.text) + "</faultstring></s:Fault>" + end,
                                 "text/xml; charset=utf-8", 500);
    if (scripted.status != 0)
        return HttpAnswer::bytes({}, "text/plain", scripted.status);
    const QByteArray name = call.operation.toUtf8();
    const QByteArray base = m_base.toUtf8();
    // The operation's name shapes the reply, so BuscaSMP is answered in BuscaSMPResponse and
    // BuscaSMPResult. The prefixes a, b, m and i are declared on the result element because the
    // fragments from messages() and result() use them without declaring them; renaming one here
    // means renaming it there.
    return HttpAnswer::bytes(
        start + '<' + name + "Response xmlns=\"" + escaped(m_service) + "\"><" + name + "Result xmlns:a=\"" +
            base + "ApisulLog.Modelo.Retorno\" xmlns:b=\"" + base +
            "ApisulLog.Integracao.Modelo.Retorno\" xmlns:m=\"" + base +
            "ApisulLog.Integracao.Modelo\" xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\">" +
            result(call.operation, scripted.reply) + "</" + name + "Result></" + name + "Response>" + end,
        "text/xml; charset=utf-8");
}

} // namespace fakes
