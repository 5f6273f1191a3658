#pragma once

#include "platform/edoc/Settings.h"

#include <QDateTime>
#include <QString>
#include <QUrlQuery>

#include <map>
#include <memory>

namespace edoc {

struct EventDraft;

enum class DocumentKind { Nfe, Cte, Mdfe, Nfce };

// Which of the authority's services a component's requests go to. Each kind
// has its own modes: NF-e Normal, SvcAn, SvcRs, Epec; CT-e Normal, Fsda,
// SvcRs, SvcSp, Epec, Nff; MDF-e Normal, Contingency; NFC-e Normal.
enum class OperationMode { Normal, Fsda, SvcAn, SvcRs, SvcSp, Epec, Nff, Contingency };
// The mode's name on the wire ("NORMAL", "FSDA", "SVCAN", ...).
QString operationModeName(OperationMode mode);
bool kindHasMode(DocumentKind kind, OperationMode mode);

// The authority's environment the component speaks to.
enum class Environment { Production = 1, Homologation = 2 };

// Which NSU a distribution request asks for: the documents after the last
// one received, one specific document, or (NF-e) the document of a key.
enum class NsuKind { Last, Specific, ByNfeKey };

// The settings of a kind's auxiliary printed document (DANFE, DACTE, DAMDFE,
// DANFC-e): the issuer's logo file.
struct AuxiliaryDocumentSettings {
    QString logo;
};

// The e-mail of a document: the SMTP server and login, the sender and the
// message. The password goes to the SMTP login only.
struct MailSettings {
    QString smtpServer;
    int smtpPort = 25;
    QString sender;
    QString smtpUser;
    QString smtpPassword;
    QString recipient; // one or several addresses separated by ";" or ","
    QString cc;
    QString bcc;
    QString subject;
    QString message;
};

// A recipient-manifest event of an NF-e (kind 1: confirmation of the operation).
struct RecipientEvent {
    int kind = 1;
    QString accessKey;
    QString recipientCnpj;
    QString justification;
    QString dateTime; // yyyy-MM-ddThh:mm:ss in the recipient's time zone
    int sequence = 1;
    QString timeZone;  // "-03:00"
    QString authority; // "91": the national environment
};

// One document component (NF-e, CT-e, MDF-e or NFC-e) configured for a
// company. The caller sets the CNPJ and state the request speaks for; each
// operation returns the fiscal authority's reply XML as text and throws
// edoc::Error when there is no usable answer. Requests run synchronously (a
// local event loop waits for the reply).
//
// Its settings file (loadConfig, INI format) may hold:
//     [Componente]  CNPJ, UF, CaminhoCertificado, SenhaCertificado,
//                   Ambiente (1 production, 2 homologation)
//     [Servico]     Url, TimeoutMs   (the fiscal-authority endpoint)
//     [DANFE] / [DACTE] / [DAMDFE] / [DANFCE]   LogotipoEmitente
// Keys that are absent leave the value as it was. The certificate password
// is kept for signing only: no message or log of the component shows it.
class DocumentComponent {
public:
    DocumentComponent(DocumentKind kind, int companyCode, Settings settings = defaultSettings());

    // The longest answer of the authority taken (a distribution reply holds
    // at most fifty compressed documents).
    static constexpr qint64 maxReplyBytes = 32 * 1024 * 1024;

    DocumentKind kind() const { return m_kind; }
    int companyCode() const { return m_companyCode; }
    QString cnpj;
    QString uf;
    QString certificatePath;
    QString certificatePassword;
    // Whether the component refreshes its list of authority servers by
    // itself; the caller decides, the settings file does not.
    bool updateServerList = true;
    AuxiliaryDocumentSettings& auxiliaryDocument() { return m_auxiliary; }
    const AuxiliaryDocumentSettings& auxiliaryDocument() const { return m_auxiliary; }
    const Settings& settings() const { return m_settings; }
    Environment environment = Environment::Homologation;

    OperationMode operationMode() const { return m_mode; }
    // edoc::Error for a mode the kind does not have; the mode stays as it was.
    void setOperationMode(OperationMode mode);

    // The service status of the authority's service of the current mode
    // (consStatServ, consStatServCTe or consStatServMDFe; the reply its
    // retConsStatServ*; cStat 107: in operation).
    QString serviceStatus() const;
    // The signing certificate's expiry (its notAfter, local time), read from
    // certificatePath: PEM or DER certificate, or a PKCS#12 file opened with
    // certificatePassword. edoc::Error when there is no file or it cannot be read.
    QDateTime certificateExpiry() const;
    // The settings file last loaded; empty when none was.
    const QString& configFile() const { return m_configFile; }

    // Reads the settings file; edoc::Error when it cannot be read.
    void loadConfig(const QString& path);

    // The situation of a document (ConsultarNF, ConsultarCT, ConsultarMDFe):
    // consSitNFe, consSitCTe or consSitMDFe, answered by its retConsSit*.
    // The status and situation requests are checked against the authority's
    // schema before they are sent: an edoc::SchemaRefusal ("Falha no Schema
    // XML da consulta: " and the schema's message) for one it refuses.
    QString queryByKey(const QString& accessKey) const;
    // DF-e distribution (DistribuicaoDFe.h): the documents addressed to
    // `cnpjCpf` at the authority `authorityCode` (the state's two-digit code).
    // NF-e only: the document of an access key.
    QString distributionByKey(const QString& authorityCode, const QString& cnpjCpf,
                              const QString& accessKey) const;
    // NF-e and CT-e: by NSU (15 digits).
    QString distributionByNsu(const QString& authorityCode, const QString& cnpjCpf, const QString& nsu,
                              NsuKind kind) const;
    // NF-e only.
    QString sendRecipientEvent(const RecipientEvent& event) const;
    // CT-e only: the taker's disagreement with the CT-e (event 610110,
    // evPrestDesacordo), the observation saying why; the date-time carries
    // its time-zone offset ("2024-05-31T14:05:09-03:00"), the sequence is
    // two digits ("01"). Signed and sent as the CT-e's events are (below).
    QString sendDisagreement(const QString& accessKey, const QString& dateTime, const QString& observation,
                             const QString& sequence) const;
    // NF-e only: voids the numbers first..last of the series (inutNFe,
    // signed with the certificate once its schema takes it, else an
    // edoc::SchemaRefusal "Falha no Schema XML da inutilização: ..."; the
    // reply retInutNFe). An empty id is built from the fields ("ID", the
    // state's code, year, CNPJ, model, series and numbers).
    QString voidRange(const QString& id, const QString& year, const QString& issuer, const QString& model,
                      const QString& series, const QString& first, const QString& last,
                      const QString& justification) const;

    // NF-e and NFC-e issuing (NfeTransmission.cpp). The batch's TX2 text as
    // unsigned XML (NfeLayout.h); the XML signed with the certificate
    // (XmlSignature.h); the signed batch sent (reply retEnviNFe, cStat 103
    // with its receipt number); the receipt queried (consReciNFe, checked
    // against its schema before it is sent: an edoc::SchemaRefusal "Falha no
    // Schema XML da consulta do recibo: ..."; reply retConsReciNFe, one
    // protNFe per document). An authorised document's XML with its protocol
    // is written to recipientXmlFolder as "<key>-nfe.xml".
    // Each document is checked against the authority's schema before it is
    // signed: the first one refused is an edoc::Error with the schema's
    // message ("Falha no Schema XML da NF-e <key>: Linha 1: ..."), and
    // nothing is signed. The date-times the text writes without an offset
    // get the one of the component's state (timeZone()).
    QString convertBatchToXml(const QString& tx2) const;
    QString signDocument(const QString& xml) const;
    // The legal time of the component's state (uf) as the documents write
    // it: "-05:00" in Acre; "-04:00" in Amazonas, Rondônia, Roraima, Mato
    // Grosso and Mato Grosso do Sul; "-03:00" elsewhere.
    QString timeZone() const;
    QString sendBatch(const QString& batchNumber, const QString& signedXml);
    QString queryReceipt(const QString& receipt);
    // The cancellation event (110111) of an authorised NF-e or NFC-e; the
    // date-time without offset ("2024-05-31T14:05:09"), the offset apart
    // ("-03:00"). A registered event (135, 155) is written to
    // recipientXmlFolder as "<key>-caneve.xml".
    QString cancelEvent(const QString& accessKey, const QString& protocol, const QString& justification,
                        const QString& dateTime, int sequence, const QString& timeZone,
                        const QString& batchId) const;
    // Where the authorised documents and events are written ([Componente]
    // DiretorioXmlDestinatario of the settings file; by default a folder of
    // the temporary directory).
    QString recipientXmlFolder;
    // The folder in use: recipientXmlFolder or that default.
    QString xmlFolder() const;

    // Printing, PDFs and e-mail of the auxiliary documents (DANFE, DANFC-e,
    // DACTE; ComponentPrint.cpp), drawn from the authorised XML in the
    // authorities' layouts (AuxiliaryDocument.h).
    // The folder of the print templates ([Componente] DiretorioTemplates of
    // the settings file; by default a folder of the temporary directory):
    // "Danfe/retrato.rtm", "Danfce/retrato.rtm", "Dacte/retrato.rtm" are
    // report templates (platform/report FORMAT.md) reading the layout's
    // fields; the built-in layout stands in for a missing one.
    QString templatesFolder;
    QString templateFolder() const;
    // The kind's template in that folder.
    QString defaultTemplate() const;
    // The document of the XML (the first NF-e, NFC-e or CT-e of it) on the
    // printer (empty: the default one), through os::shell(). edoc::Error
    // when the XML holds no document of the component's kind.
    void printDocument(const QString& xml, const QString& printer, const QString& templateFile) const;
    // The same written to `file`; format 1 is PDF, the only one. A
    // third party's CNPJ, when given, is printed as the document's holder.
    void exportDocument(const QString& xml, const QString& thirdPartyCnpj, const QString& file, int format,
                        const QString& templateFile) const;
    // The document's e-mail: the settings in the order the manager sets them,
    // then the message with the attachments over SMTP (net::sendMail).
    MailSettings mail;
    void sendMail(const QStringList& attachments) const;
    void sendMail(const QString& recipients, const QStringList& attachments) const;
    // MDF-e (MdfeTransmission.cpp): ConverterTx2ParaXml (MdfeLayout.h),
    // AssinarMDFe (an edoc::SchemaRefusal, "Falha no Schema XML do MDF-e: "
    // and the schema's message, for a batch its schemas refuse:
    // DocumentCheck.h), EnviarMDFeSincrono (one manifest, its answer at once;
    // the mode's service in the request; an authorised manifest with its
    // protocol written to the folder as "<key>-mdfe.xml"), CancelarMDFe
    // (event 110111, a registered one written as "<key>-caneve-mdfe.xml")
    // and EncerrarMDFe (110112, "<key>-enceve-mdfe.xml"), each an event as
    // above. The date-times without offset, the offset apart ("-03:00"; a
    // date-time that carries its own keeps it); the closing date
    // "yyyy-MM-dd"; `byThirdParty` "1" or empty.
    QString convertMdfeTx2ToXml(const QString& tx2) const;
    QString signMdfe(const QString& xml) const;
    QString sendMdfeSync(const QString& signedXml);
    QString cancelMdfe(const QString& accessKey, const QString& protocol, const QString& justification,
                       const QString& dateTime, const QString& sequence, const QString& timeZone) const;
    QString closeMdfe(const QString& accessKey, const QString& protocol, const QString& dateTime,
                      const QString& sequence, const QString& closingDate, const QString& stateCode,
                      const QString& municipalityCode, const QString& timeZone,
                      const QString& byThirdParty) const;
    // The DAMDFE of an MDF-e's XML (MdfeDocument.cpp, DamdfeLayout.h): ExportarMDFe writes it
    // to `target` (format 1: PDF; the template is the component's own when
    // empty); ImprimirMDFe sends it to the printer (the system's default
    // when empty). edoc::Error for an XML that holds no manifest.
    void exportMdfe(const QString& xml, const QString& templateFile, const QString& target, int format) const;
    void printMdfe(const QString& xml, const QString& templateFile, const QString& printer) const;
    // EnviaEmailXMLMDFe: the XML file and the other file attached, to the
    // recipient, with the settings in `mail`; edoc::Error for a missing file,
    // no recipient or when the server does not take the message.
    void sendMdfeXmlByEmail(const QString& xmlFile, const QString& otherFile, const QString& recipient) const;
    // The events of CT-e and MDF-e (DocumentEvent.h): an eventoCTe or
    // eventoMDFe checked against its schema and its group's before it is
    // signed (else an edoc::SchemaRefusal, "Falha no Schema XML do evento do
    // CT-e: " or "... do MDF-e: " and the schema's message, and nothing is
    // sent), signed over its infEvento and sent; the reply is the
    // authority's retEventoCTe / retEventoMDFe. A registered event (135,
    // 136) is kept as the author keeps it, its procEventoCTe /
    // procEventoMDFe, in the files named below.
    //
    // CT-e issuing (CteTransmission.cpp). One CT-e's TX2 text
    // ("incluirCTe" ... "salvarCTe" and the groups after it) as its XML
    // (CteLayout.h); the XML signed with the certificate, once its schemas
    // take it (else an edoc::SchemaRefusal, "Falha no Schema XML do CT-e: "
    // and the schema's message: DocumentCheck.h); sent to the authority's
    // synchronous service (reply retCTe with the CT-e's protocol). An
    // authorised CT-e's XML with its protocol, in the CT-e's own layout
    // version, is written to takerXmlFolder() as "<key>-cte.xml". The cancellation event (110111) of an
    // authorised CT-e, the date-time with its offset ("2024-05-31T14:05:09-03:00"); a registered event is
    // written there as "<key>-caneve.xml".
    QString generateCteXml(const QString& tx2) const;
    QString signCte(const QString& xml) const;
    QString sendCteSync(const QString& signedXml) const;
    QString cancelCteEvent(const QString& accessKey, const QString& protocol, const QString& justification,
                           const QString& dateTime, const QString& sequence) const;
    // [Componente] DiretorioXmlTomadorServico; xmlFolder() when empty.
    QString takerServiceXmlFolder;
    QString takerXmlFolder() const;

private:
    // The request's parameters that are no part of the authority's document
    // (the model, the mode's service, the state and CNPJ it speaks for) go in
    // the URL's query.
    QString post(const char* path, const QByteArray& body, const QUrlQuery& query = QUrlQuery()) const;
    // The event checked, signed and sent to `path`; once registered, its
    // processed form written to `folder` as "<key><suffix>".
    QString sendEvent(EventDraft& draft, const char* path, const QString& folder,
                      const QString& suffix) const;
    // The URL query of a status or situation request.
    QUrlQuery serviceParameters(bool withMode) const;
    // The signed documents sent and not yet authorised, by access key.
    std::map<QString, QString> m_sentDocuments;

    DocumentKind m_kind;
    OperationMode m_mode = OperationMode::Normal;
    int m_companyCode;
    Settings m_settings;
    AuxiliaryDocumentSettings m_auxiliary;
    QString m_configFile;
};

} // namespace edoc
