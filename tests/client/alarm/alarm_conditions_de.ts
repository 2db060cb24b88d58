<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>UiAlarmConditionVideoLossDialog</name>
    <message>
        <source>Video Loss Setting</source>
        <translation>Videoverlust</translation>
    </message>
    <message>
        <source>Detection Duration</source>
        <translation>Erkennungsdauer</translation>
    </message>
</context>
<context>
    <name>UiAlarmConditionMotionDialog</name>
    <message>
        <source>Motion Detection Setting</source>
        <translation>Bewegungserkennung</translation>
    </message>
    <message>
        <source>Detection Duration</source>
        <translation>Erkennungsdauer</translation>
    </message>
</context>
<context>
    <name>UiAlarmConditionIvaDialog</name>
    <message>
        <source>IVA Settings</source>
        <translation>Videoanalyse</translation>
    </message>
    <message>
        <source>Detection Duration</source>
        <translation>Erkennungsdauer</translation>
    </message>
</context>
<context>
    <name>UiAlarmConditionPosKeywordDialog</name>
    <message>
        <source>POS Keyword Settings</source>
        <translation>Kassenstichworte</translation>
    </message>
    <message>
        <source>Keyword</source>
        <translation>Stichwort</translation>
    </message>
</context>
<context>
    <name>UiAlarmActionTestEmailDialog</name>
    <message>
        <source>Test Email</source>
        <translation>Testmail</translation>
    </message>
    <message>
        <source>Testing</source>
        <translation>Test läuft</translation>
    </message>
</context>
</TS>
