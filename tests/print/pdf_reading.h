#pragma once
// A PDF read back as another program reads it, with poppler's pdfinfo and pdftotext: its page
// count, its text, and its words with their places, gathered into lines.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace corsavia::testing {

inline QString Run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning() << program << args << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline int PageCount(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Run("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of the PDF with every run of blanks and line ends made one blank.
inline QString FlatText(const QString& pdf) { return Run("pdftotext", {"-layout", pdf, "-"}).simplified(); }

struct Word {
    int page;
    double x, top, bottom;
    QString text;
};

inline std::vector<Word> Words(const QString& pdf, double& pageHeight) {
    QXmlStreamReader xml(Run("pdftotext", {"-bbox", pdf, "-"}));
    std::vector<Word> words;
    int page = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            ++page;
            pageHeight = a.value("height").toDouble();
        } else if (xml.name() == QLatin1String("word")) {
            const double x = a.value("xMin").toDouble();
            const double top = a.value("yMin").toDouble();
            const double bottom = a.value("yMax").toDouble();
            words.push_back(Word{page, x, top, bottom, xml.readElementText()});
        }
    }
    return words;
}

// Lines of text: the words of one page that share a baseline, left to right.
inline std::vector<std::pair<int, QString>> Lines(const std::vector<Word>& words) {
    std::map<std::pair<int, long>, std::vector<const Word*>> byLine;
    for (const Word& w : words) byLine[{w.page, std::lround(w.bottom * 4)}].push_back(&w);
    std::vector<std::pair<int, QString>> lines;
    for (auto& [key, line] : byLine) {
        std::sort(line.begin(), line.end(), [](const Word* a, const Word* b) { return a->x < b->x; });
        QStringList texts;
        for (const Word* w : line) texts << w->text;
        lines.emplace_back(key.first, texts.join(' '));
    }
    return lines;
}

// The text of pages `first` to `last` as pdftotext lays it out, one line of the page a line.
inline QStringList PageLines(const QString& pdf, int first, int last) {
    QStringList lines;
    for (const QString& line :
         Run("pdftotext", {"-layout", "-f", QString::number(first), "-l", QString::number(last), pdf, "-"})
             .split(QLatin1Char('\n'))) {
        const QString simple = line.simplified();
        if (!simple.isEmpty()) lines << simple;
    }
    return lines;
}

}  // namespace corsavia::testing
