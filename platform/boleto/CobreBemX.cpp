#include "platform/boleto/CobreBemX.h"

#include "platform/boleto/Pdf.h"
#include "platform/boleto/Title.h"

#include "platform/os/Shell.h"
#include "platform/rtl/DateTime.h"

#include <QDate>
#include <QSettings>
#include <QTextDocument>

#include <tuple>
#include <utility>

namespace boleto {

namespace collection_component {

// A plain object of the component: read-write properties with their start
// values, and sub-objects.
class Bag : public AutomationObject {
public:
    Bag& with(const char* member, const QVariant& start)
    {
        declare(QString::fromLatin1(member), start);
        return *this;
    }
    Bag& withObject(const char* member, std::shared_ptr<AutomationObject> child)
    {
        declareObject(QString::fromLatin1(member), std::move(child));
        return *this;
    }
    Bag& withMethod(const char* member, std::function<std::shared_ptr<AutomationObject>()> body)
    {
        declareMethod(QString::fromLatin1(member), std::move(body));
        return *this;
    }
};

std::shared_ptr<Bag> bag()
{
    return std::make_shared<Bag>();
}

QString text(const AutomationObject& o, const char* member)
{
    return o.get(QString::fromLatin1(member)).toString().trimmed();
}

double number(const AutomationObject& o, const char* member)
{
    return o.get(QString::fromLatin1(member)).toDouble();
}

// A "dd/mm/yyyy" text as a day number; 0 when it is not a date.
double day(const AutomationObject& o, const char* member)
{
    const QDate d = QDate::fromString(text(o, member), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? rtl::EncodeDate(d.year(), d.month(), d.day()) : 0;
}

// "1234-5" as its code and its digit.
std::pair<QString, QString> split(const QString& value)
{
    const qsizetype dash = value.lastIndexOf(u'-');
    if (dash < 0)
        return {value.trimmed(), QString()};
    return {value.left(dash).trimmed(), value.mid(dash + 1).trimmed()};
}

QString plainReceipt(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText().trimmed();
}

} // namespace collection_component

CollectionLicense collectionLicenseFromSettings()
{
    QSettings s(QStringLiteral("Korda"), QStringLiteral("CobreBemX"));
    s.beginGroup(QStringLiteral("Licenca"));
    CollectionLicense l;
    l.bank = s.value(QStringLiteral("Banco")).toString().trimmed();
    l.portfolio = s.value(QStringLiteral("Carteira")).toString().trimmed();
    l.beneficiary = s.value(QStringLiteral("Cedente")).toString().trimmed();
    l.beneficiaryTaxNumber = s.value(QStringLiteral("CnpjCedente")).toString().trimmed();
    bool ok = false;
    const int digits = s.value(QStringLiteral("DigitosNossoNumero")).toInt(&ok);
    if (ok && digits > 0)
        l.numberDigits = digits;
    return l;
}

QString collectionAccountClass()
{
    return QStringLiteral("CobreBemX.ContaCorrente");
}

void registerCollectionComponent()
{
    registerAutomationClass(collectionAccountClass(), [] {
        return std::make_shared<CollectionAccount>(collectionLicenseFromSettings());
    });
}

CollectionAccount::CollectionAccount(CollectionLicense license)
    : m_license(std::move(license))
{
    using collection_component::bag;
    for (const char* m : {"CodigoAgencia", "NumeroContaCorrente", "CodigoCedente", "InicioNossoNumero",
                          "FimNossoNumero", "ProximoNossoNumero"})
        declare(QString::fromLatin1(m), QString());
    // The digits of a boleto number before its check digit.
    declareReadOnly(QStringLiteral("MascaraNossoNumero"),
                    [this] { return QVariant(m_license.numberDigits); });

    auto smtp = bag();
    smtp->with("Servidor", QString()).with("Porta", 25).with("Usuario", QString()).with("Senha", QString());
    auto from = bag();
    from->with("Endereco", QString()).with("Nome", QString());
    auto email = bag();
    email->with("Assunto", QString()).with("FormaEnvio", 0).withObject("EmailFrom", from);
    auto boletoEmail = bag();
    boletoEmail->withObject("SMTP", smtp)
        .with("URLImagensCodigoBarras", QString())
        .with("URLLogotipo", QString())
        .withObject("PadroesEmail", email);
    auto printed = bag();
    printed->with("LayoutBoleto", QStringLiteral("CarnetReciboTopo"))
        .with("HTMLReciboPersonalizado", QString())
        .with("CaminhoImagensCodigoBarras", QString())
        .with("ArquivoLogotipo", QString())
        .with("MargemSuperior", 0);
    auto standards = bag();
    standards->withObject("PadroesBoletoEmail", boletoEmail).withObject("PadroesBoletoImpresso", printed);
    declareObject(QStringLiteral("PadroesBoleto"), standards);

    auto documents = bag();
    documents->withMethod("Clear", [this]() -> std::shared_ptr<AutomationObject> {
        m_documents.clear();
        return nullptr;
    });
    documents->withMethod("Add", [this]() -> std::shared_ptr<AutomationObject> {
        m_documents.push_back(std::make_shared<CollectionDocument>());
        return m_documents.back();
    });
    declareObject(QStringLiteral("DocumentosCobranca"), documents);
    declareMethod(QStringLiteral("ImprimeBoletosSemPreview"), [this]() -> std::shared_ptr<AutomationObject> {
        printWithoutPreview();
        return nullptr;
    });
}

Title CollectionAccount::title(const CollectionDocument& d) const
{
    using namespace collection_component;
    if (m_license.bank.isEmpty())
        throw AutomationError(
            QStringLiteral("A licença do componente CobreBemX não informa o banco (Licenca/Banco)."));
    Title t;
    t.paymentPlace = QStringLiteral("PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO");
    t.beneficiary.kind = PersonKind::Legal;
    t.beneficiary.name = m_license.beneficiary;
    t.beneficiary.taxNumber = m_license.beneficiaryTaxNumber;
    BankAccount& a = t.beneficiary.account;
    a.bankCode = m_license.bank;
    std::tie(a.agency, a.agencyDigit) = split(text(*this, "CodigoAgencia"));
    std::tie(a.account, a.accountDigit) = split(text(*this, "NumeroContaCorrente"));
    t.beneficiary.code = text(*this, "CodigoCedente");
    t.portfolio = m_license.portfolio;

    const QString cnpj = text(d, "CNPJSacado");
    t.payer.kind = cnpj.isEmpty() ? PersonKind::Natural : PersonKind::Legal;
    t.payer.taxNumber = cnpj.isEmpty() ? text(d, "CPFSacado") : cnpj;
    t.payer.name = text(d, "NomeSacado");
    t.payer.address = {text(d, "EnderecoSacado"), QString(),
                       text(d, "BairroSacado"),   text(d, "CidadeSacado"),
                       text(d, "EstadoSacado"),   text(d, "CepSacado")};

    t.number = text(d, "NossoNumero");
    // The check digit is the bank's own; the barcode carries the number
    // without it.
    a.printNumberDigit = d.get(QStringLiteral("CalculaDacNossoNumero")).toBool();
    t.documentNumber = text(d, "NumeroDocumento");
    t.documentDate = day(d, "DataDocumento");
    t.dueDate = day(d, "DataVencimento");
    t.processingDate = day(d, "DataProcessamento");
    t.value = number(d, "ValorDocumento");
    t.dailyInterest = number(d, "ValorJurosDiaAtraso");
    if (t.dailyInterest == 0)
        t.dailyInterest = t.value * number(d, "PercentualJurosDiaAtraso") / 100;
    t.discount = number(d, "ValorDesconto");
    const AutomationObject& standards = d.object(QStringLiteral("PadroesBoleto"));
    for (const QString& line : {text(standards, "Demonstrativo"), text(standards, "InstrucoesCaixa")})
        if (!line.isEmpty())
            t.instructions << line;
    return t;
}

void CollectionAccount::printWithoutPreview()
{
    using namespace collection_component;
    const AutomationObject& printed =
        object(QStringLiteral("PadroesBoleto")).object(QStringLiteral("PadroesBoletoImpresso"));
    const QString layout = text(printed, "LayoutBoleto");
    LayoutOptions options;
    if (layout.compare(u"PadraoReciboPersonalizado", Qt::CaseInsensitive) == 0)
        options.customReceipt =
            plainReceipt(printed.get(QStringLiteral("HTMLReciboPersonalizado")).toString());
    else if (layout.compare(u"CarnetReciboTopo", Qt::CaseInsensitive) != 0)
        throw AutomationError(QStringLiteral("Layout de boleto \"%1\" não disponível.").arg(layout));
    options.topMarginMm = number(printed, "MargemSuperior");
    // Every title first, so that a title that cannot be drawn prints none.
    std::vector<Title> titles;
    for (const auto& d : m_documents)
        titles.push_back(title(*d));
    for (const Title& t : titles) {
        const PdfResult pdf = writePdf(t, os::shell().tempFolder(), options);
        os::shell().print(pdf.path);
        m_printed << pdf.path;
    }
}

CollectionDocument::CollectionDocument()
{
    using collection_component::bag;
    for (const char* m : {"NumeroDocumento", "NomeSacado", "CNPJSacado", "CPFSacado", "EnderecoSacado",
                          "BairroSacado", "CidadeSacado", "EstadoSacado", "CepSacado", "DataDocumento",
                          "DataVencimento", "DataProcessamento", "NossoNumero"})
        declare(QString::fromLatin1(m), QString());
    for (const char* m :
         {"ValorDocumento", "PercentualJurosDiaAtraso", "ValorJurosDiaAtraso", "PercentualMultaAtraso",
          "ValorMultaAtraso", "ValorDesconto", "ValorOutrosAcrescimos"})
        declare(QString::fromLatin1(m), 0.0);
    declare(QStringLiteral("CalculaDacNossoNumero"), false);
    auto standards = bag();
    standards->with("Demonstrativo", QString()).with("InstrucoesCaixa", QString());
    declareObject(QStringLiteral("PadroesBoleto"), standards);
    auto addresses = bag();
    addresses->withMethod("Add", [this] {
        auto entry = bag();
        entry->with("Nome", QString()).with("Endereco", QString());
        m_emailAddresses.push_back(entry);
        return m_emailAddresses.back();
    });
    declareObject(QStringLiteral("EnderecosEmailSacado"), addresses);
    auto control = bag();
    control->with("Imprime", 0).with("EnviaEmail", 0).with("GravaRemessa", 0);
    declareObject(QStringLiteral("ControleProcessamentoDocumento"), control);
}

} // namespace boleto
