<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>IfSystemCapability</name>
    <message>
        <source>English</source>
        <translation>Englisch</translation>
    </message>
    <message>
        <source>Français</source>
        <translation>Französisch</translation>
    </message>
</context>
<context>
    <name>UiCautionBox</name>
    <message>
        <source>Caution</source>
        <translation>Achtung</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Gut</translation>
    </message>
</context>
</TS>
