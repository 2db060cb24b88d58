<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>UiTaskSettingForm</name>
    <message>
        <source>Mon</source>
        <translation>Mo</translation>
    </message>
    <message>
        <source>Weekly View</source>
        <translation>Wochenansicht</translation>
    </message>
</context>
<context>
    <name>UiTaskPreview</name>
    <message>
        <source>Backup Time</source>
        <translation>Sicherungszeit</translation>
    </message>
</context>
<context>
    <name>UiSavetide</name>
    <message>
        <source>Storage Setting</source>
        <translation>Speichereinstellung</translation>
    </message>
    <message>
        <source>Space Management</source>
        <translation>Speicherverwaltung</translation>
    </message>
    <message>
        <source>Recycle</source>
        <translation>Wiederverwenden</translation>
    </message>
</context>
</TS>
