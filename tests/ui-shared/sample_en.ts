<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
  <context>
    <name>sample</name>
    <message>
      <source>电子书</source>
      <translation>eBook</translation>
    </message>
  </context>
</TS>
