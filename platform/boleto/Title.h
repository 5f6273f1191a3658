#pragma once

#include <QString>
#include <QStringList>

namespace boleto {

// Dates are day numbers (days since 1899-12-30); 0 means none.

struct Address {
    QString street, complement, district, city;
    QString state; // 2 characters
    QString zip;   // 8 characters
};

enum class PersonKind { Natural, Legal, Other };

struct Person {
    PersonKind kind = PersonKind::Natural;
    QString taxNumber;
    QString name;
    QString legalName;
    QString beneficiaryAddress; // printed under the beneficiary's name when set
    Address address;
};

struct BankAccount {
    QString bankCode;
    QString agency, agencyDigit, agencyPost;
    QString account, accountDigit;
    // A bank that issues the boleto for the account's bank: its barcode and
    // the correspondent agency and account are used when set.
    QString correspondentBank;
    QString correspondentAgency, correspondentAgencyDigit;
    QString correspondentAccount, correspondentAccountDigit;
    QString cip, accountType, bankUse;
    QString contractType, contractNumber, contractDigit;
    QString responsibility;
    bool printNumberDigit = false;   // prints the boleto number with its check digit
    bool standardNumberRule = false; // prints the boleto number in the bank's own notation
};

struct Beneficiary : Person {
    QString agreementCode;
    QString companyIdentification;
    QString companyBankCode;
    QString code, codeDigit;
    QString payerReceiptLine; // printed on the payer's receipt when set
    bool sevenDigitCode = false;
    BankAccount account;
};

enum class DocumentKind { Receipt, TradeBill, TradeBillByIndication, Invoice };

struct Title {
    QString paymentPlace;
    Beneficiary beneficiary;
    Person payer;
    Person guarantor;
    QString number; // the boleto number the bank knows the title by
    QString documentNumber;
    QString portfolio;
    QString instalment;
    QString julianDate; // day of the year and last digit of the year
    bool accepted = false;
    bool deliveryReceipt = false;
    DocumentKind kind = DocumentKind::Receipt;
    double processingDate = 0, documentDate = 0, dueDate = 0, abatementDate = 0, discountDate = 0;
    double value = 0, abatement = 0, discount = 0, dailyInterest = 0, deduction = 0;
    QStringList instructions;
    int identifierType = 4;
    bool registered = true;
    // The instruction text writes the value sentences itself; the standard
    // lines for interest, discount and abatement are then left out.
    bool sentencesInInstructions = false;
};

} // namespace boleto
