#pragma once

#include "platform/report/Report.h"

#include <QImage>

#include <functional>
#include <memory>

class QWidget;

namespace report {
class ImageControl;
class Label;
class ShapeControl;
class SysData;
} // namespace report

// The page frame of the classic printed lists: the company logo and the
// title at the top of every page; the product name, the emission date and
// time and the page number at the bottom. A4 portrait, Arial 10.
class TF_Relatorio_Default {
public:
    TF_Relatorio_Default();
    virtual ~TF_Relatorio_Default();
    TF_Relatorio_Default(const TF_Relatorio_Default&) = delete;
    TF_Relatorio_Default& operator=(const TF_Relatorio_Default&) = delete;

    report::Report QuickRep;

    report::Band* QRBand2 = nullptr; // page header
    report::ImageControl* QRImage1 = nullptr;
    report::Label* QRLabel1 = nullptr;
    report::ShapeControl* QRShape1 = nullptr;
    report::Band* QRBand4 = nullptr; // page footer
    report::ShapeControl* QRShape2 = nullptr;
    report::Label* QRLabel4 = nullptr;
    report::Label* QRLabel5 = nullptr;
    report::SysData* QRSysData1 = nullptr;
    report::Label* QRLabel6 = nullptr;
    report::SysData* QRSysData2 = nullptr;

    // Loads the company logo into QRImage1 once per report object (its tag
    // turns 1); any failure leaves the picture as it was.
    void CarregaLogotipo();
    // Shows the report in the preview window.
    void Preview(QWidget* Parent = nullptr);
    // Generates the report and writes it to a PDF file.
    void ExportaPDF(const QString& Arquivo);

    // Where the company logo comes from; none when there is none. The default
    // reads nothing; the data module installs the company's logo reader.
    using TLogotipo = std::function<std::unique_ptr<QImage>()>;
    static TLogotipo DefineLogotipo(TLogotipo Fonte);

protected:
    // The 5 line's footer caption has a leading blank.
    explicit TF_Relatorio_Default(bool Linha5);
};

// The same frame in the 5 line, with an extra footer line; the logo is also
// loaded before the page header prints.
class TF_Relatorio_Default5 : public TF_Relatorio_Default {
public:
    TF_Relatorio_Default5();
    report::ShapeControl* ShapeRodape = nullptr;
};
