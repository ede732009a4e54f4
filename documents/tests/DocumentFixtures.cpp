/*
 * Builds two small merge templates in memory, each just the parts and markup the tests need rather
 * than a complete office file. The XML is written out by hand so that the fields appear in several
 * spellings a merge has to recognise. Each part goes through WriteZip, and a failed write gives an
 * empty array instead of stopping the caller.
 */
#include "DocumentFixtures.h"

#include "documents/MergeEngine.h"

using namespace Qt::StringLiterals;

QByteArray MakeOdtTemplate()
{
    // The fields differ in what they carry: FirstName names its table and database as well, the
    // others have the column name alone. The shown text is the escaped name, so a merged value is
    // easily told from an unmerged field.
    const QByteArray content =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\">"
        "<office:body><office:text>\n"
        "<text:p text:style-name=\"P1\">Dear <text:database-display text:table-name=\"merge\" text:table-type=\"table\" "
        "text:column-name=\"FirstName\" text:database-name=\"merge\">&lt;FirstName&gt;</text:database-display> "
        "<text:database-display text:column-name=\"Surname\">&lt;Surname&gt;</text:database-display>,</text:p>\n"
        "<text:p><text:database-display text:column-name=\"HomeAddress1\">&lt;HomeAddress1&gt;</text:database-display></text:p>\n"
        "<text:p>A field not in the data: <text:database-display "
        "text:column-name=\"Missing\">m</text:database-display>.</text:p>\n"
        "</office:text></office:body></office:document-content>";
    return WriteZip({
                        {u"mimetype"_s, "application/vnd.oasis.opendocument.text", false},
                        {u"META-INF/manifest.xml"_s,
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
                         "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\"/>",
                         true},
                        {u"content.xml"_s, content, true},
                    })
        .value_or(QByteArray());
}

QByteArray MakeDocxTemplate()
{
    const QByteArray ns = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
    // The literals break after \xab because a hex escape takes every hex digit that follows, and
    // the F of FirstName is one. Surname comes as separate runs, with two spaces before the name
    // and a format switch after it; HomeAddress1 is in quotes. PAGE is a field too, but names no
    // column.
    const QByteArray document = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document " + ns
        + "><w:body>"
          "<w:p><w:r><w:t xml:space=\"preserve\">Dear </w:t></w:r>"
          "<w:fldSimple w:instr=\" MERGEFIELD FirstName \"><w:r><w:t>\xc2\xab"
          "FirstName\xc2\xbb</w:t></w:r></w:fldSimple>"
          "<w:r><w:t xml:space=\"preserve\"> </w:t></w:r>"
          "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>"
          "<w:r><w:instrText xml:space=\"preserve\"> MERGEFIELD  Surname \\* MERGEFORMAT </w:instrText></w:r>"
          "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
          "<w:r><w:rPr><w:b/></w:rPr><w:t>\xc2\xab"
          "Surname\xc2\xbb</w:t></w:r>"
          "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>"
          "<w:r><w:t>,</w:t></w:r></w:p>"
          "<w:p><w:fldSimple w:instr=\"MERGEFIELD &quot;HomeAddress1&quot;\"><w:r><w:t>\xc2\xab"
          "HomeAddress1\xc2\xbb</w:t></w:r></w:fldSimple></w:p>"
          "<w:p><w:r><w:t xml:space=\"preserve\">Page </w:t></w:r><w:fldSimple w:instr=\" PAGE "
          "\"><w:r><w:t>1</w:t></w:r></w:fldSimple></w:p>"
          "</w:body></w:document>";
    // The header is a part of its own, so its Surname field is filled only if the merge looks
    // beyond word/document.xml.
    const QByteArray header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:hdr " + ns
        + "><w:p><w:fldSimple w:instr=\" MERGEFIELD Surname \"><w:r><w:t>S</w:t></w:r></w:fldSimple></w:p></w:hdr>";
    return WriteZip({
                        {u"[Content_Types].xml"_s,
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
                         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>",
                         true},
                        {u"word/document.xml"_s, document, true},
                        {u"word/header1.xml"_s, header, true},
                    })
        .value_or(QByteArray());
}
