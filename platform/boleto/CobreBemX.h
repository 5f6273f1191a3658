#pragma once

#include "platform/boleto/Automation.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace boleto {

struct Title;

// The licence the collection component issues boletos under: the bank, the
// portfolio, the beneficiary and how many digits a boleto number has before
// its check digit. An installation holds one licence, in the component's
// own settings (organisation "Korda", application "CobreBemX", group
// "Licenca": Banco, Carteira, Cedente, CnpjCedente, DigitosNossoNumero).
struct CollectionLicense {
    QString bank;
    QString portfolio;
    QString beneficiary;
    QString beneficiaryTaxNumber;
    int numberDigits = 11;
};
CollectionLicense collectionLicenseFromSettings();

// The name the collection component's account class is created by.
QString collectionAccountClass();

// Makes the collection component's classes creatable by name, as
// installing the component does; calling it again changes nothing.
void registerCollectionComponent();

class CollectionDocument;

// The component's account: its agency, account and beneficiary code, the
// boleto number range, the print and e-mail standards, and its collection
// documents, which it prints without preview: each document rendered as a
// boleto in the account's layout ("CarnetReciboTopo", or
// "PadraoReciboPersonalizado" with the receipt from the HTML template) and
// sent to the system's printer. Nothing is e-mailed.
class CollectionAccount : public AutomationObject {
public:
    explicit CollectionAccount(CollectionLicense license);

    const std::vector<std::shared_ptr<CollectionDocument>>& documents() const { return m_documents; }
    // The boleto the account prints for a document, as a title.
    Title title(const CollectionDocument& document) const;
    // The PDF files printed so far, in order.
    const QStringList& printedFiles() const { return m_printed; }

private:
    void printWithoutPreview();

    CollectionLicense m_license;
    std::vector<std::shared_ptr<CollectionDocument>> m_documents;
    QStringList m_printed;
};

// One collection document of an account: the payer, the dates as
// "dd/mm/yyyy" texts, the values and the boleto number.
class CollectionDocument : public AutomationObject {
public:
    CollectionDocument();
    // The entries added to EnderecosEmailSacado, in order.
    const std::vector<std::shared_ptr<AutomationObject>>& emailAddresses() const { return m_emailAddresses; }

private:
    std::vector<std::shared_ptr<AutomationObject>> m_emailAddresses;
};

} // namespace boleto
