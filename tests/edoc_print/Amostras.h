#pragma once

#include "platform/report/Document.h"
#include "platform/report/Units.h"
#include "platform/report/testing/PageLayout.h"
#include "platform/report/testing/PageTexts.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <variant>

using report::testing::clippedTexts;
using report::testing::overlappingTexts;
using report::testing::textsOutside;

// Authorised documents written by hand as the authorities' schemas define
// them (each validates with xmllint against its proc*.xsd), demo-like:
// company 7's CT-e 7801, MDF-e 7201 and NF-e 7101 of Curitiba.
inline QString Amostra(const char* nome)
{
    QFile f(QStringLiteral(EDOC_PRINT_SAMPLES "/") + QString::fromLatin1(nome));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The text whose box starts at (x, y) mm of the layout, the sheet's margin
// added (6.35 mm, as the auxiliary documents are laid out).
inline std::string Em(const report::Document& d, double x, double y, int pagina = 0)
{
    const double margem = report::unitsToMm(d.page.leftMargin);
    return report::testing::textAt(d, pagina, margem + x, report::unitsToMm(d.page.topMargin) + y)
        .toStdString();
}

// A date and time as printed, "dd/mm/aaaa hh:mm".
inline QDateTime DataImpressa(const QString& texto)
{
    return QDateTime::fromString(texto.right(16), QStringLiteral("dd/MM/yyyy HH:mm"));
}

// The bars drawn; `modulos` is their symbol's width in narrowest bars.
struct Barras {
    int quantas = 0;
    double modulos = 0;
};
inline Barras BarrasDe(const report::Document& d, int pagina = 0)
{
    Barras b;
    for (const report::PageItem& item : d.pages.at(std::size_t(pagina)).items)
        if (const auto* code = std::get_if<report::BarcodeItem>(&item)) {
            ++b.quantas;
            double estreita = 1e9, direita = 0;
            for (const QRectF& bar : code->bars) {
                estreita = std::min(estreita, bar.width());
                direita = std::max(direita, bar.right());
            }
            b.modulos = direita / estreita;
        }
    return b;
}
